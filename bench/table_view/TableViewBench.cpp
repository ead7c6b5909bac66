// The frames of one fling through a table view of 10,000 rows against the
// same fling through one of 100 rows: each frame moves the content, frees
// the cells that leave and asks for the ones that come in. The fling is the
// same glide in both, so its cost must not grow with the row count. The
// fastest of several rounds counts for each.
#include "bench/BenchGoals.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr int kRounds = 41;
constexpr float kRow = 40;
constexpr float kFlingStep = 30; // points in the first frame

class Rows : public TableViewDataSource {
public:
    explicit Rows(unsigned count) : count(count) {}
    Size tableCellSizeForIndex(TableView*, unsigned) override { return Size(320, kRow); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        ++asked;
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    unsigned count;
    long long asked = 0;
};

// A table view whose glide a benchmark starts by hand.
class FlungTable : public TableView {
public:
    void fling(float step) {
        m_tScrollDistance = Point(0, step);
        m_bDecelerating = true;
    }
};

struct Result {
    double seconds = 1e9;
    int frames = 0;
    long long asked = 0;
};

Result flingThrough(unsigned rows) {
    Rows source(rows);
    auto* table = new FlungTable();
    table->initWithViewSize(Size(320, 480), nullptr);
    table->setDataSource(&source);
    table->setVerticalFillOrder(TableView::kFillTopDown);
    table->reloadData();
    const Point start = table->getContentOffset();
    Result result;
    for (int round = 0; round < kRounds; ++round) {
        table->setContentOffset(start);
        const long long before = source.asked;
        int frames = 0;
        const double seconds = benchSeconds([&] {
            table->fling(kFlingStep);
            while (table->isDecelerating()) {
                table->deaccelerateScrolling(1.0f / 60);
                ++frames;
            }
        });
        result.seconds = std::min(result.seconds, seconds);
        result.frames = frames;
        result.asked = source.asked - before;
    }
    table->release();
    return result;
}

} // namespace

int main() {
    ThreadAutoreleasePool pool;
    BenchGoals goals;
    const Result small = flingThrough(100);
    const Result large = flingThrough(10000);
    std::printf("fling through 100 rows: %d frames, %lld cells asked, %.1f us\n", small.frames, small.asked,
                small.seconds * 1e6);
    std::printf("fling through 10000 rows: %d frames, %lld cells asked, %.1f us\n", large.frames, large.asked,
                large.seconds * 1e6);
    if (small.frames != large.frames || small.asked != large.asked || small.frames == 0)
        goals.fail("the two flings differ");
    goals.atMost("table_view", large.seconds / small.seconds, 1.1);
    return goals.exitCode();
}
