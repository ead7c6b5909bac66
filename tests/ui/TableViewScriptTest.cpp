// Table views with a script data source: callbacks, tagged reuse, the
// native counter, insertion and removal, scrollTo and the scroll switch.
#include "UiFixture.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/director/Scheduler.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_RiderBar.h"
#include "src/ui/lua_qelTableView.h"
#include "src/ui/lua_qelTableViewCell.h"

namespace {

// A data source of rows 200 x 40 that counts its calls; cells are tagged
// "row" (or tags[index]) and reused.
const char* kDataSource = R"(
made, asked, touched, recycled = 0, 0, {}, 0
ds = {}
function ds:tableCellSizeForIndex(view, index) return 200, 40 end
function ds:tableCellAtIndex(view, index)
    asked = asked + 1
    local cell = view:dequeueCell("row")
    if not cell then
        cell = LuaTableViewCell_create(tags and tags[index] or "row")
        made = made + 1
    end
    return cell
end
function ds:tableCellTouched(view, cell) touched[#touched + 1] = cell:getIdx() end
function ds:tableCellWillRecycle(view, cell) recycled = recycled + 1 end
view = LuaTableView_create(ds, 200, 200)
view:setDirection(1)
view:setVerticalFillOrder(0)
)";

// Runs the data source script, which leaves ds, view and its counters as Lua globals, and keeps a
// native pointer to the same view. Tests drive the list from either side and read the counters
// back as text.
class TableViewScriptTest : public UiFixture {
protected:
    TableViewScriptTest() {
        Lunar<lua_qelTableViewCell>::Register_noGc(L);
        Lunar<lua_qelTableView>::Register_noGc(L);
        lua_register(L, "LuaTableView_create", LuaTableView_create);
        lua_register(L, "LuaTableViewCell_create", LuaTableViewCell_create);
        Lunar<lua_RiderBar>::Register_noGc(L);
        run(kDataSource);
        lua_getglobal(L, "view");
        table = dynamic_cast<lua_qelTableView*>(engine::scriptObjectAt(L, -1));
        lua_pop(L, 1);
        // Holds the table for the whole test, whatever the script does with its own value. The
        // destructor gives this reference back.
        table->retain();
        // No scene runs this table, so the fixture enters it here and leaves it by hand in the
        // destructor.
        table->onEnter();
    }
    ~TableViewScriptTest() override {
        table->onExit();
        table->release();
    }
    // Stores the expression in a global and parses its text. An assignment keeps just the first
    // value, so tests reach a height with select(2, ...). Text that is not a number, such as nil,
    // makes std::stod throw.
    double number(const char* code) {
        run((std::string("result = ") + code).c_str());
        return std::stod(global("result"));
    }
    // tostring lets booleans and nil come back as readable text.
    std::string text(const char* code) {
        run((std::string("result = tostring(") + code + ")").c_str());
        return global("result");
    }
    // Steps the scheduler by fixed ticks without waiting for real time, so 60 frames are one
    // second of scrolling.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::sharedDirector()->getScheduler()->update(1.0f / 60);
    }

    lua_qelTableView* table = nullptr;
};

TEST_F(TableViewScriptTest, TheScriptSuppliesSizesAndCellsForTheShownRows) {
    run("view:resetNumberOfCellsInTableView(1000, true, true)");
    // A height of 200 shows 200 / 40 = 5 rows, and the row that touches the edge counts too, which
    // makes 6.
    EXPECT_EQ(number("made"), 6);
    EXPECT_EQ(number("asked"), 6);
    EXPECT_EQ(number("select(2, view:getContentSize())"), 40000);
    // The returned table starts at index 0 and the length operator counts from 1, hence the + 1.
    EXPECT_EQ(number("#view:dequeueAllUseCell() + 1"), 6);
    EXPECT_EQ(number("select('#', view:dequeueAllUnUseCell())"), 0);
    // Far down the list the same six cells show other rows.
    table->setContentOffset(engine::Point(0, -4000));
    EXPECT_EQ(number("made"), 6);
    EXPECT_EQ(number("recycled"), 6);
    // Row 0 lies at the top of the 40000 high content, so the first shown row is (40000 - 4000 -
    // 200) / 40 = 895.
    EXPECT_EQ(number("view:dequeueAllUseCell()[0]:getIdx()"), 895);
    const int top = lua_gettop(L);
    // Steps of 37 do not line up with the rows of 40, so cells change at varying points. The stack
    // height must be the same after all these script callbacks.
    for (int i = 0; i < 50; ++i)
        table->setContentOffset(engine::Point(0, -4000 - 37.0f * i));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(TableViewScriptTest, DequeueCellByTag) {
    // Row 1 is tagged "other"; emptying the list frees all three cells.
    run(R"(
        tags = {[1] = "other"}
        view:resetNumberOfCellsInTableView(3, true, true)
        view:resetNumberOfCellsInTableView(0, true, true)
        a = view:dequeueCell("row")
        b = view:dequeueCell("row")
        none = view:dequeueCell("missing")
        any = view:dequeueCell()
        all = view:dequeueCell("row")
    )");
    EXPECT_EQ(text("a:getStringTag()"), "row");
    EXPECT_EQ(text("b:getStringTag()"), "row");
    EXPECT_EQ(text("a == b"), "false");
    EXPECT_EQ(global("none"), "nil");
    // Both "row" cells are already taken, so the call without a tag gets the one that is left. A
    // dequeued cell leaves the free set, which is why the last request finds nothing.
    EXPECT_EQ(text("any:getStringTag()"), "other");
    EXPECT_EQ(global("all"), "nil");
}

TEST_F(TableViewScriptTest, TheCounterAndTheOffset) {
    run("view:resetNumberOfCellsInTableView(40, true, true)");
    const engine::Point start = table->getContentOffset();
    table->setContentOffset(start + engine::Point(0, 100));
    // Without flags the offset is kept: it stays at 200 - 1600 + 100 = -1300, although 20 rows are
    // just 800 high.
    run("view:resetNumberOfCellsInTableView(20)");
    EXPECT_EQ(table->getContentOffset(), start + engine::Point(0, 100));
    run("view:resetNumberOfCellsInTableView(30, true, true)");
    // With both flags true the list goes back to its first row: 200 - 1200 = -1000.
    EXPECT_EQ(table->getContentOffset(), engine::Point(0, 200 - 30 * 40));
    // With false the counter changes alone. The content keeps the height of 30 rows, 1200, until a
    // later reload.
    run("view:resetNumberOfCellsInTableView(5, false)");
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 5u);
    EXPECT_EQ(number("select(2, view:getContentSize())"), 30 * 40);
}

TEST_F(TableViewScriptTest, InsertAndRemoveIncludingAtTheEndAndIntoAnEmptyList) {
    run("view:insertCellAtIndex(0)");
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 1u);
    EXPECT_EQ(number("#view:dequeueAllUseCell() + 1"), 1);
    run("view:resetNumberOfCellsInTableView(5, true, true)");
    run("view:insertCellAtIndex(5)"); // just after the tail
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 6u);
    run("view:insertCellAtIndex(7)"); // beyond it: nothing
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 6u);
    // The last row is removed twice, taking the count from 6 to 4. The valid indices are then 0 to
    // 3, so the next call with 4 changes nothing.
    run("view:removeCellAtIndex(5)");
    run("view:removeCellAtIndex(4)");
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 4u);
    run("view:removeCellAtIndex(4)"); // no such row
    EXPECT_EQ(table->getEventHandle()->getNumberOfCellsInTableView(), 4u);
    EXPECT_EQ(number("select(2, view:getContentSize())"), 4 * 40);
}

TEST_F(TableViewScriptTest, ScrollToByRate) {
    run("view:resetNumberOfCellsInTableView(100, true, true)");
    const engine::Point low = table->minContainerOffset();
    // The rate runs from 0, the first row at offset 200 - 4000 = -3800, to 1, the end of the list
    // at offset 0.
    run("view:scrollTo(1)");
    frames(1);
    EXPECT_EQ(text("view:getIsScrolling()"), "true");
    // 3800 points at 120 a second is clamped to 2 seconds.
    frames(118);
    EXPECT_NE(table->getContentOffset().y, 0);
    frames(3);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0);
    EXPECT_EQ(text("view:getIsScrolling()"), "false");
    EXPECT_EQ(number("view:dequeueAllUseCell()[0]:getIdx()"), 95);
    // With true as second argument the list jumps at once, so no frames are run before the check.
    run("view:scrollTo(0, true)");
    EXPECT_EQ(table->getContentOffset(), low);
    // A rate that is not a number leaves the offset where it was.
    run("view:scrollTo('x', true)");
    EXPECT_EQ(table->getContentOffset(), low);
}

TEST_F(TableViewScriptTest, DisabledScrollingIgnoresDragsButNotTaps) {
    run("view:resetNumberOfCellsInTableView(100, true, true)");
    // A value that is not a boolean is ignored, so scrolling stays on until the real false below.
    run("view:setIsEnableScroll('no')");
    EXPECT_TRUE(table->getIsEnableScroll());
    run("view:setIsEnableScroll(false)");
    const engine::Point start = table->getContentOffset();
    engine::Touch* touch = touchAt(100, 100);
    send(touch, engine::kTouchBegan);
    // The y given here counts from the top of the 320 high window, so the finger goes from 100 up
    // to 160, far enough to drag a list that can scroll.
    touch->setTouchInfo(1, 100, 320 - 160);
    send(touch, engine::kTouchMoved);
    send(touch, engine::kTouchEnded);
    EXPECT_EQ(table->getContentOffset(), start);
    // The press that could not drag was a tap on row 2.
    tap(100, 190);
    // The row comes from where the press began: (200 - 100) / 40 = 2.5 gives row 2, while the
    // release point at 160 would give row 1. The tap at 190 gives row 0.
    EXPECT_EQ(number("touched[1]"), 2);
    EXPECT_EQ(number("touched[2]"), 0);
}

TEST_F(TableViewScriptTest, TheDemoListScreenShowsAThousandRowsWithAFewCells) {
    const std::string path = std::string(VEK2_SOURCE_DIR) + "/content/demo/sc/list.lua";
    run(("dofile('" + path + "')").c_str());
    engine::Director* director = engine::Director::sharedDirector();
    // No main loop runs here, so the test itself makes the scene that the script asked for the
    // running one.
    director->setNextScene();
    ASSERT_NE(director->getRunningScene(), nullptr);
    // 480 x 320 here: the list is 288 x 224 at (96, 48), rows of 60.
    EXPECT_EQ(number("listRowsMade"), 4);
    EXPECT_EQ(number("select(2, listView:getContentSize())"), 60000);
    // The top edge of the list is at 48 + 224 = 272, so a tap at 250 is 22 below it, in row 0, and
    // a tap at 150 is 122 below it, in row 2.
    tap(240, 250);
    EXPECT_EQ(number("listTapped"), 0);
    tap(240, 150);
    EXPECT_EQ(number("listTapped"), 2);
    // The slider's knob (at x 404..428, y 232..272; a layer's touch box
    // sits its anchor point lower left) dragged down to the middle of its
    // track scrolls the list to its middle.
    engine::Touch* touch = touchAt(408, 237);
    send(touch, engine::kTouchBegan);
    touch->setTouchInfo(1, 408, 320 - 125);
    send(touch, engine::kTouchMoved);
    send(touch, engine::kTouchEnded);
    // The bounds are wide on purpose, as the knob only has to land near the middle. The first
    // shown row must then be well past 300 of the 1000.
    EXPECT_GT(number("listSlid"), 0.3);
    EXPECT_LT(number("listSlid"), 0.7);
    EXPECT_GT(number("listView:dequeueAllUseCell()[0]:getIdx()"), 300);
    director->getRunningScene()->onExit();
}

TEST(TableViewClosedStateTest, AViewThatOutlivesItsStateCallsNothing) {
    // Uses the global Lua state instead of a fixture's, because the test has to close the state
    // while the view is still alive.
    lua_managerEx::init();
    lua_State* S = g_pLuaState;
    lua_register(S, "LuaTableView_create", LuaTableView_create);
    lua_register(S, "LuaTableViewCell_create", LuaTableViewCell_create);
    Lunar<lua_qelTableViewCell>::Register_noGc(S);
    Lunar<lua_qelTableView>::Register_noGc(S);
    ASSERT_EQ(luaL_dostring(S, R"(
        ds = {}
        function ds:tableCellSizeForIndex() return 10, 10 end
        function ds:tableCellAtIndex() return LuaTableViewCell_create() end
        view = LuaTableView_create(ds, 100, 100)
        view:resetNumberOfCellsInTableView(20, true, true)
        view:retain()
    )"),
              0);
    lua_getglobal(S, "view");
    auto* view = dynamic_cast<lua_qelTableView*>(engine::scriptObjectAt(S, -1));
    lua_pop(S, 1);
    ASSERT_NE(view, nullptr);
    // A height of 100 shows ten rows of 10 and the one that touches the edge.
    EXPECT_EQ(view->getUsedCells().size(), 11u);
    lua_managerEx::close();
    // The data source went with the closed state, so the reload must not call into Lua. It ends
    // with no cells in use instead of asking for new ones.
    view->resetNumberOfCellsInTableView(30, true, true);
    EXPECT_TRUE(view->getUsedCells().empty());
    // Balances the retain made by the script, which kept the view alive past the close. Clearing
    // the pool then drops what was autoreleased, as no fixture does it here.
    view->release();
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
}

} // namespace
