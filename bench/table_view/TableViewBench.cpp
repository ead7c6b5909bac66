// The frames of one fling through a table view of 10,000 rows against the
// same fling through one of 100 rows: each frame moves the content, frees
// the cells that leave and asks for the ones that come in. The fling is the
// same glide in both, so its cost must not grow with the row count. Rounds
// of the two alternate and the fastest round of each counts.
#include "bench/BenchGoals.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr int kRounds = 400;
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

// A table of the given row count with its data source, flung from its top.
class Fling {
public:
    explicit Fling(unsigned rows) : source(rows), table(new FlungTable()) {
        table->initWithViewSize(Size(320, 480), nullptr);
        table->setDataSource(&source);
        table->setVerticalFillOrder(TableView::kFillTopDown);
        table->reloadData();
        start = table->getContentOffset();
    }
    ~Fling() { table->release(); }
    Fling(const Fling&) = delete;
    Fling& operator=(const Fling&) = delete;

    // One glide from the top to rest; the fastest round counts.
    void round() {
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

    Result result;

private:
    Rows source;
    FlungTable* table;
    Point start;
};

} // namespace

int main() {
    ThreadAutoreleasePool pool;
    BenchGoals goals;
    // Short rounds of the two alternate, so that both meet the same
    // machine; a warm-up round of each comes first.
    Fling small100(100), large10000(10000);
    for (int round = 0; round <= kRounds; ++round) {
        if (round == 1) small100.result = large10000.result = Result();
        small100.round();
        large10000.round();
    }
    const Result small = small100.result;
    const Result large = large10000.result;
    std::printf("fling through 100 rows: %d frames, %lld cells asked, %.1f us\n", small.frames, small.asked,
                small.seconds * 1e6);
    std::printf("fling through 10000 rows: %d frames, %lld cells asked, %.1f us\n", large.frames, large.asked,
                large.seconds * 1e6);
    if (small.frames != large.frames || small.asked != large.asked || small.frames == 0)
        goals.fail("the two flings differ");
    goals.atMost("table_view", large.seconds / small.seconds, 1.1);
    return goals.exitCode();
}
