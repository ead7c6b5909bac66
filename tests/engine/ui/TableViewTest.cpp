// Scroll and table views: drags, glides, spring-back, cell reuse and taps,
// driven by touches through the dispatcher and frames of the scheduler.
#include "TouchFixture.h"

#include "engine/director/Scheduler.h"
#include "engine/ui/TableView.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// A 200-point view holds exactly five such rows, so a sixth is shown when a row merely touches its
// lower edge.
constexpr float kRow = 40;

// Rows of 40 points; cells come from the free list when it has one.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(unsigned count) : count(count) {}
    Size tableCellSizeForIndex(TableView*, unsigned) override { return Size(200, kRow); }
    // Takes a cell from the free list first and creates one only when the list has none, so
    // created counts distinct cells while asked counts requests. The row index is ignored because
    // the table itself gives the cell its index.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        ++asked;
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        events.push_back(+int(cell->getIdx()));
    }
    // Row 0 has no negative, so its unhighlight is recorded as a second 0.
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        events.push_back(-int(cell->getIdx()));
    }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }

    unsigned count;
    int asked = 0, created = 0, recycled = 0;
    std::vector<unsigned> touched;
    std::vector<int> events; // +index highlighted, -index unhighlighted
};

class TableViewTest : public test::TouchFixture {
protected:
    // A 200 x 200 top-down table at (0, 0) with rows of 40 points.
    TableView* table(Rows& rows) {
        TableView* view = TableView::create(&rows, Size(200, 200));
        view->setTableDelegate(&rows);
        view->setVerticalFillOrder(TableView::kFillTopDown);
        view->reloadData();
        // No scene runs here, so the view is entered by hand, and m_running lets the destructor
        // make the matching exit.
        view->onEnter();
        m_running = view;
        // Tests count recycling from the settled table, while created still includes the cells
        // made during setup.
        rows.recycled = 0;
        return view;
    }
    // Runs before the base destructor, so the view exits while the dispatcher, the director and
    // the pool are still in place.
    ~TableViewTest() override {
        if (m_running) m_running->onExit();
    }
    // Steps the scheduler alone by a fixed 1/60 s, without a real clock or any drawing, so glides
    // come out the same on every run.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    // Keeps the order of the used list, so comparing the result also checks that the cells stay
    // sorted by index.
    static std::vector<unsigned> shown(const TableView* view) {
        std::vector<unsigned> indices;
        for (const TableViewCell* cell : view->getUsedCells())
            indices.push_back(cell->getIdx());
        return indices;
    }
    // Drags from (100, 100) in steps of dy, then lifts the finger.
    void drag(float dy, int steps) {
        Touch* touch = touchAt(100, 100);
        send(touch, kTouchBegan);
        for (int i = 1; i <= steps; ++i)
            moveTo(touch, 100, 100 + dy * i);
        send(touch, kTouchEnded);
    }

    TableView* m_running = nullptr;
};

TEST_F(TableViewTest, ShowsTheRowsThatMeetTheViewAndReusesCellsThatLeave) {
    Rows rows(100);
    TableView* view = table(rows);
    // Top-down: row 0 at the top, the offset at its minimum.
    EXPECT_EQ(view->getContentOffset(), Point(0, 200 - 100 * kRow));
    // At offset -3800 the view covers y 3800..4000 of the content. Rows 0 to 4 fill it, and row 5,
    // at 3760..3800, counts because it touches the lower edge.
    EXPECT_EQ(shown(view), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(view->cellAtIndex(0)->getPosition(), Point(0, 99 * kRow));
    EXPECT_EQ(rows.created, 6);

    // The view now covers 3700..3900: rows 0 and 1, from 3920 up, have left, and rows 6 and 7,
    // down to 3680, have come in.
    view->setContentOffset(view->getContentOffset() + Point(0, 100));
    EXPECT_EQ(shown(view), (std::vector<unsigned>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(rows.recycled, 2);
    EXPECT_EQ(rows.created, 6) << "the two new rows take the two recycled cells";
    EXPECT_TRUE(view->getFreeCells().empty());

    // A jump far down the list still keeps six cells.
    view->setContentOffset(Point(0, -40 * 10));
    // The view covers 400..600. Row 90, at 360..400, touches the lower edge and is shown; row 84,
    // at 600..640, touches the upper edge and is not.
    EXPECT_EQ(shown(view), (std::vector<unsigned>{85, 86, 87, 88, 89, 90}));
    EXPECT_EQ(rows.created, 6);
    EXPECT_EQ(view->getChildren().size(), 1u);
    // Recycled cells must leave the container, or it would hold more than the six in use.
    EXPECT_EQ(view->getContainer()->getChildren().size(), 6u);
}

TEST_F(TableViewTest, IndexAtAnOffset) {
    Rows rows(10);
    TableView* view = table(rows);
    const float top = 10 * kRow;
    // Rows are counted down from y 400, and a shared edge belongs to the lower row: 400 - 360 = 40
    // gives row 1. Below the content the answer is -1, but above it the index is held at 0.
    struct Case {
        float y;
        int index;
    } cases[] = {{top - 1, 0}, {top - 39, 0}, {top - 40, 1}, {1, 9}, {0.5f, 9}, {-5, -1}, {top + 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(view->indexFromOffset(Point(0, c.y)), c.index) << c.y;
    view->setVerticalFillOrder(TableView::kFillBottomUp);
    EXPECT_EQ(view->indexFromOffset(Point(0, 0)), 0);
    EXPECT_EQ(view->indexFromOffset(Point(0, 41)), 1);
    // Counted from the bottom, y 400 lies past the last row, and here that end gives -1.
    EXPECT_EQ(view->indexFromOffset(Point(0, top)), -1);
}

TEST_F(TableViewTest, AReleasedDragGlidesSlowingEachFrameAndStops) {
    Rows rows(100);
    TableView* view = table(rows);
    const float start = view->getContentOffset().y;
    drag(10, 5); // the first step reaches the move threshold
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start + 50);
    EXPECT_TRUE(view->isMoving());
    EXPECT_TRUE(view->qelGetIsScrolling());
    // Each frame moves by the last step, which then shrinks by 5 %.
    frames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start + 60);
    frames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start + 69.5f);
    // The step drops to 1 or less after 45 moves, about 180 points in all, so 200 frames outlast
    // the glide.
    frames(200);
    EXPECT_FALSE(view->isMoving());
    // 10 x (1 + 0.95 + ... ) until a step is 1 point or less.
    float expected = start + 50, step = 10;
    while (step > 1) {
        expected += step;
        step *= 0.95f;
    }
    EXPECT_NEAR(view->getContentOffset().y, expected, 0.01f);
}

TEST_F(TableViewTest, DraggedPastTheStartItSpringsBack) {
    Rows rows(100);
    TableView* view = table(rows);
    const Point start = view->getContentOffset();
    // The table already rests at its minimum offset, yet while the finger is down it follows the
    // full 4 x 20 points beyond it.
    drag(-20, 4); // down, before the first row
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start.y - 80);
    frames(60);
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(view->getContentOffset(), start);
    EXPECT_EQ(shown(view).front(), 0u);
}

TEST_F(TableViewTest, ASecondFingerCannotTakeOverTheDrag) {
    Rows rows(100);
    TableView* view = table(rows);
    const float start = view->getContentOffset().y;
    Touch* first = touchAt(100, 100, 1);
    send(first, kTouchBegan);
    Touch* second = touchAt(100, 50, 2);
    send(second, kTouchBegan);
    // The second finger moves 100 points without effect, and lifting it later must not end the
    // drag, which belongs to the first.
    moveTo(second, 100, 150);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start);
    moveTo(first, 100, 130);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start + 30);
    send(second, kTouchEnded);
    EXPECT_TRUE(view->isDragging());
    send(first, kTouchEnded);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(TableViewTest, ATapHighlightsAndTouchesItsCellAndADragUnhighlights) {
    Rows rows(100);
    table(rows);
    tap(100, 190); // row 0 spans y 160..200 of the view
    tap(100, 5);   // row 4 spans 0..40
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{0, 4}));
    // Row 0 gives 0, 0 because both of its events have the same value; row 4 shows the sign.
    EXPECT_EQ(rows.events, (std::vector<int>{0, 0, 4, -4}));
    rows.events.clear();
    // The drag starts on row 2, at y 80..120. It is highlighted and then unhighlighted, but no
    // touch is reported.
    drag(10, 3);
    EXPECT_EQ(rows.events.size(), 2u);
    EXPECT_EQ(rows.touched.size(), 2u);
    tap(300, 100); // outside the view
    EXPECT_EQ(rows.touched.size(), 2u);
}

TEST_F(TableViewTest, InsertAndRemoveKeepTheShownRowsInPlace) {
    Rows rows(10);
    TableView* view = table(rows);
    TableViewCell* second = view->cellAtIndex(1);
    // The source's count changes before the table is told, so it already answers 11 when asked.
    // The last position is then the full height, 440.
    rows.count = 11;
    view->insertCellAtIndex(1);
    // The cell object stays in use and only its index moves from 1 to 2; removing row 1 brings it
    // back.
    EXPECT_EQ(second->getIdx(), 2u);
    EXPECT_EQ(view->cellAtIndex(2), second);
    EXPECT_EQ(view->getCellPositions().back(), 11 * kRow);
    rows.count = 10;
    view->removeCellAtIndex(1);
    EXPECT_EQ(view->cellAtIndex(1), second);
    EXPECT_EQ(shown(view), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TableViewTest, AContentSmallerThanTheViewRestsAtTheTop) {
    Rows rows(2);
    TableView* view = table(rows);
    // The offset is positive here, 200 - 80 = 120, which lifts the 80-point content so that row 0
    // ends at the view's top, 40 + 40 + 120 = 200.
    EXPECT_EQ(view->getContentOffset(), Point(0, 200 - 2 * kRow));
    EXPECT_EQ(shown(view), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(view->cellAtIndex(0)->getPosition(), Point(0, kRow));
}

} // namespace
} // namespace engine
