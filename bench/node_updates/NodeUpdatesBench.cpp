// 10,000 nodes, each with a scheduled update and a running MoveBy and
// RotateBy, stepped 1,000 times through the director's scheduler (which
// runs the action manager first), against a plain loop that calls the same
// virtual update and the same two actions' steps on the same nodes.
#include "bench/BenchGoals.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RotateBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// One loop makes 10,000 times 1,000, or 10 million, node steps.
constexpr int kNodes = 10000;
constexpr int kSteps = 1000;
constexpr int kRounds = 5;
constexpr float kDt = 1.0f / 60.0f;

// A node with a little work of its own in its update.
class TickingNode : public engine::Node {
public:
    // Cheap on purpose, so that the cost of reaching the node is not hidden behind the node's own
    // work.
    void update(float dt) override {
        m_clock += dt;
        ++m_ticks;
    }
    double m_clock = 0;
    unsigned m_ticks = 0;
};

// The vectors run in parallel: index i means the same node in all three. Each entry stands for one
// reference that main gives back at the end.
struct Fixture {
    std::vector<TickingNode*> nodes;
    std::vector<engine::Action*> moves;
    std::vector<engine::Action*> rotations;
};

// Long actions, so that none ends during the benchmark.
void build(Fixture& f) {
    // The pool ends with this function and lets go of what it collected, which is why the actions
    // are retained below.
    engine::ThreadAutoreleasePool pool;
    // Four loops a round step each action, so 4 * 5 * 1000 steps of 1/60 s use up about 333 s. The
    // further 100 s are a margin that also covers the untimed first step.
    const float duration = 4.0f * kRounds * kSteps * kDt + 100;
    for (int i = 0; i < kNodes; ++i) {
        auto* node = new TickingNode();
        // These nodes belong to no scene, so their running state is set by hand.
        node->setRunning(true);
        node->scheduleUpdate();
        auto* move = engine::MoveBy::create(duration, engine::Point(static_cast<float>(i % 97), 50));
        auto* rotate = engine::RotateBy::create(duration, 360);
        node->runAction(move);
        node->runAction(rotate);
        move->retain();
        rotate->retain();
        f.nodes.push_back(node);
        f.moves.push_back(move);
        f.rotations.push_back(rotate);
    }
}

double secondsOf(void (*loop)(Fixture&), Fixture& f) {
    const auto start = std::chrono::steady_clock::now();
    loop(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The parameter is unused; it is there to fit the function pointer that secondsOf takes.
void managedLoop(Fixture&) {
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    for (int s = 0; s < kSteps; ++s)
        scheduler->update(kDt);
}

// For information: the action manager's share of the managed loop.
void actionsOnlyLoop(Fixture&) {
    engine::ActionManager* manager = engine::Director::sharedDirector()->getActionManager();
    for (int s = 0; s < kSteps; ++s)
        manager->update(kDt);
}

void plainActionsLoop(Fixture& f) {
    for (int s = 0; s < kSteps; ++s) {
        for (int i = 0; i < kNodes; ++i) {
            f.moves[i]->step(kDt);
            f.rotations[i]->step(kDt);
        }
    }
}

void plainLoop(Fixture& f) {
    for (int s = 0; s < kSteps; ++s) {
        for (int i = 0; i < kNodes; ++i) {
            // The call goes through the base type, so it is a virtual one like a scheduler's,
            // which cannot know the node's class.
            engine::Node* node = f.nodes[i];
            node->update(kDt);
            f.moves[i]->step(kDt);
            f.rotations[i]->step(kDt);
        }
    }
}

} // namespace

int main() {
    Fixture f;
    build(f);
    // This untimed step keeps any work done only on the first tick out of the rounds.
    engine::Director::sharedDirector()->getScheduler()->update(kDt); // first ticks
    double managed = 1e30, plain = 1e30, actionsOnly = 1e30, plainActions = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        // All four loops advance the same nodes and actions, each going on from where the one
        // before stopped.
        managed = std::min(managed, secondsOf(managedLoop, f));
        plain = std::min(plain, secondsOf(plainLoop, f));
        actionsOnly = std::min(actionsOnly, secondsOf(actionsOnlyLoop, f));
        plainActions = std::min(plainActions, secondsOf(plainActionsLoop, f));
    }
    // One untimed step and 5 rounds of two updating loops make up to 10,001 ticks a node, about
    // 100 million in all, which fits an unsigned.
    unsigned ticks = 0;
    for (TickingNode* node : f.nodes)
        ticks += node->m_ticks;
    // Converts a loop's seconds to nanoseconds per node and step; the factor is 100, so 0.5 s
    // becomes 50 ns.
    const double perStep = 1e9 / (static_cast<double>(kNodes) * kSteps);
    std::printf("nodes %d steps %d (best of %d), %u updates\n", kNodes, kSteps, kRounds, ticks);
    std::printf("managed_ns_per_node_step %.2f\n", managed * perStep);
    std::printf("plain_ns_per_node_step %.2f\n", plain * perStep);
    std::printf("info: action manager alone %.2f, the same actions stepped directly %.2f\n",
                actionsOnly * perStep, plainActions * perStep);
    BenchGoals goals;
    if (ticks == 0) goals.fail("no node was updated");
    goals.atMost("node_updates", managed / plain, 1.5);

    // Actions are stopped and updates unscheduled first, while the references held here still keep
    // the objects alive; the node itself goes last.
    for (std::size_t i = 0; i < f.nodes.size(); ++i) {
        f.nodes[i]->stopAllActions();
        f.nodes[i]->unscheduleUpdate();
        f.moves[i]->release();
        f.rotations[i]->release();
        f.nodes[i]->release();
    }
    return goals.exitCode();
}
