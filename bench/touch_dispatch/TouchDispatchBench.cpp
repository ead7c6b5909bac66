// The first touch after a frame, with 1,000 touchable nodes registered by
// draw order: the dispatcher sorts its handlers by the nodes' draw stamps
// and asks each node, against a plain vector of 1,000 (stamp, node) entries
// sorted the same way and asked the same way. Each round draws the nodes
// in the other order, so both sides sort anew; the fastest round counts.
#include "bench/BenchGoals.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDelegate.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/director/TouchHandler.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

constexpr int kHandlers = 1000;
constexpr int kRounds = 301;

// A node that is its own touch delegate and refuses touches outside its
// rectangle (every touch here).
class TouchNode : public Node, public TouchDelegate {
public:
    bool ccTouchBegan(Touch* touch, Event*) override {
        ++asked;
        const Point p = touch->getLocation();
        return p.x >= m_obPosition.x && p.x < m_obPosition.x + 10 && p.y >= m_obPosition.y &&
               p.y < m_obPosition.y + 10;
    }
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }
    long long asked = 0;
};

struct Entry {
    int stamp;
    TouchNode* node;
};

// Stamps the nodes as a frame's visit would, in one order or the other.
void drawFrame(const std::vector<TouchNode*>& nodes, int round) {
    for (int i = 0; i < kHandlers; ++i)
        nodes[i]->setVisitIndex(round % 2 ? kHandlers - i : i + 1);
}

} // namespace

int main() {
    ThreadAutoreleasePool pool;
    auto* dispatcher = new TouchDispatcher();
    std::vector<TouchNode*> nodes;
    std::vector<Entry> plain;
    for (int i = 0; i < kHandlers; ++i) {
        auto* node = new TouchNode();
        node->setPosition(Point(float(i % 40) * 20, float(i / 40) * 20));
        dispatcher->addTargetedDelegate(node, node->getTouchPriorityStr(true), true);
        nodes.push_back(node);
        plain.push_back({0, node});
    }
    auto* touch = new Touch();
    touch->setTouchInfo(1, -50, -50);
    Array* set = Array::create();
    set->retain();
    set->addObject(touch);

    double dispatcherTime = 1e9, plainTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        drawFrame(nodes, round);
        dispatcherTime =
            std::min(dispatcherTime, benchSeconds([&] { dispatcher->touches(set, nullptr, kTouchBegan); }));
        drawFrame(nodes, round);
        plainTime =
            std::min(plainTime, benchSeconds([&] {
                         for (Entry& e : plain)
                             e.stamp = e.node->getVisitIndex();
                         std::stable_sort(plain.begin(), plain.end(),
                                          [](const Entry& a, const Entry& b) { return a.stamp > b.stamp; });
                         for (Entry& e : plain)
                             if (e.node->ccTouchBegan(touch, nullptr)) break;
                         for (Entry& e : plain)
                             e.node->setVisitIndex(0);
                     }));
    }

    BenchGoals goals;
    for (TouchNode* node : nodes)
        if (node->asked != 2 * kRounds) goals.fail("a node was not asked once per touch");
    auto* first = static_cast<TargetedTouchHandler*>(dispatcher->getTargetedHandlers()->objectAtIndex(0));
    if (first->getNode() != plain.front().node) goals.fail("the two sides sorted differently");
    dispatcher->release();
    set->release();
    touch->release();
    for (TouchNode* node : nodes)
        node->release();
    std::printf("dispatcher, first touch with %d handlers: %.1f us\n", kHandlers, dispatcherTime * 1e6);
    std::printf("plain sorted vector of %d entries: %.1f us\n", kHandlers, plainTime * 1e6);
    goals.atMost("touch_dispatch", dispatcherTime / plainTime, 2);
    return goals.exitCode();
}
