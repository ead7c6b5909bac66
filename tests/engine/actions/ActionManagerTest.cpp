/*
 * Pins down the order and the lifetime rules of the action manager, above all when actions add or
 * remove others in the middle of an update. A Probe counts its steps and stops, can log its name,
 * and runs a hook inside its step, which lets a test change the manager while it is going through
 * its targets. A test then calls update, often twice: the first call shows what the change does to
 * the round in progress, the second what is left for later rounds.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"

#include <algorithm>
#include <functional>

using namespace engine;
using namespace engine::testing;

namespace {

// An action that counts its steps and stops, and runs a hook on a step.
class Probe : public Action {
public:
    explicit Probe(std::vector<std::string>* log = nullptr, std::string name = "")
        : m_log(log), m_name(name) {}
    void step(float) override {
        // Counted before the hook runs, so a hook can tell from steps which step it is in.
        ++steps;
        if (m_log) m_log->push_back(m_name);
        // Comes last because the hook may remove this very action from the manager.
        if (onStep) onStep();
    }
    // With a lifetime of 2 the probe is done after its second step.
    bool isDone() const override { return steps >= lifetime; }
    void stop() override {
        ++stops;
        Action::stop();
    }

    int steps = 0;
    int stops = 0;
    // So large that a probe does not finish within a test unless the test lowers it.
    int lifetime = 1 << 30;
    std::function<void()> onStep;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// The probe is autoreleased, so a test does not release it by hand; the manager takes a reference
// of its own while the action runs.
Probe* probe(std::vector<std::string>* log = nullptr, std::string name = "") {
    auto* p = new Probe(log, std::move(name));
    p->autorelease();
    return p;
}

} // namespace

class ActionManagerTest : public ActionFixture {};

TEST_F(ActionManagerTest, StepsTargetsInTheOrderTheyGotTheirFirstAction) {
    std::vector<std::string> log;
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back(makeNode());
    // Differs from the order of creation, so a manager that went by node order would fail.
    const int order[] = {3, 0, 4, 1, 2};
    for (int i : order)
        manager->addAction(probe(&log, std::to_string(i)), nodes[i].get(), false);
    // Node 3 is known already: the action joins it and is stepped right after "3", not at the end
    // of the round.
    manager->addAction(probe(&log, "3b"), nodes[3].get(), false);
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"3", "3b", "0", "4", "1", "2"}));
}

TEST_F(ActionManagerTest, RetainsTargetsWhileTheyHaveActions) {
    unsigned before = node->retainCount();
    Probe* p = probe();
    p->lifetime = 2;
    manager->addAction(p, node.get(), false);
    manager->addAction(probe(), node.get(), false);
    // Two actions, but one more reference: the manager retains a target once, not once for each
    // action.
    EXPECT_EQ(node->retainCount(), before + 1);
    manager->update(0.1f);
    // This is the second step of p, which makes it done. It is stopped and removed within the same
    // update.
    manager->update(0.1f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(p->stops, 1); // a done action is stopped once
    manager->removeAllActionsFromTarget(node.get());
    // The reference to the target goes back together with its last action.
    EXPECT_EQ(node->retainCount(), before);
}

TEST_F(ActionManagerTest, ActionsAreStartedOnTheirTarget) {
    Probe* p = probe();
    manager->addAction(p, node.get(), false);
    EXPECT_EQ(p->getTarget(), node.get());
    EXPECT_EQ(p->getOriginalTarget(), node.get());
}

TEST_F(ActionManagerTest, AnActionThatRemovesItselfIsNotSteppedAgain) {
    Probe* p = probe();
    p->onStep = [this, p] { manager->removeAction(p); };
    // Keeps the probe alive, so its counters can be read after the manager has let go of it.
    RefPtr<Probe> keep(p);
    manager->addAction(p, node.get(), false);
    unsigned held = p->retainCount();
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(p->steps, 1);
    EXPECT_EQ(p->stops, 0); // removal releases without stopping
    // Exactly one reference is given back. Removing the action during its own step must not
    // release it twice.
    EXPECT_EQ(p->retainCount(), held - 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionCanStopEveryActionOfItsTarget) {
    std::vector<std::string> log;
    Probe* first = probe(&log, "first");
    Probe* killer = probe(&log, "killer");
    Probe* last = probe(&log, "last");
    killer->onStep = [this] { node->stopAllActions(); };
    manager->addAction(first, node.get(), false);
    manager->addAction(killer, node.get(), false);
    manager->addAction(last, node.get(), false);
    manager->update(0.1f);
    manager->update(0.1f);
    // "first" had its turn before the killer and "last" had not. The second update adds nothing,
    // so no action has survived.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "killer"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionCanRemoveOtherTargetsAndTheirActions) {
    std::vector<std::string> log;
    // One target is stepped before the killer's and one after it, so the removals hit both sides
    // of the manager's position in the round.
    RefPtr<Node> before = makeNode();
    RefPtr<Node> after = makeNode();
    manager->addAction(probe(&log, "before"), before.get(), false);
    Probe* killer = probe(&log, "killer");
    manager->addAction(killer, node.get(), false);
    Probe* victim = probe(&log, "victim");
    victim->setTag(5);
    manager->addAction(victim, after.get(), false);
    manager->addAction(probe(&log, "survivor"), after.get(), false);
    killer->onStep = [this, &before, &after] {
        // Taking out an earlier target must not make the round skip the one that follows.
        manager->removeAllActionsFromTarget(before.get());
        // The victim is removed before its turn, and the survivor behind it must still be stepped,
        // once.
        manager->removeActionByTag(5, after.get());
    };
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "killer", "survivor"}));
    EXPECT_EQ(before->numberOfRunningActions(), 0u);
    EXPECT_EQ(after->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, RemovingEverythingDuringAnUpdateIsSafe) {
    std::vector<std::string> log;
    RefPtr<Node> other = makeNode();
    Probe* killer = probe(&log, "killer");
    killer->onStep = [this] { manager->removeAllActions(); };
    manager->addAction(killer, node.get(), false);
    manager->addAction(probe(&log, "other"), other.get(), false);
    manager->update(0.1f);
    manager->update(0.1f);
    // The other target was still waiting for its turn, and must not be stepped from a list that
    // has been emptied.
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionRemovingItsTargetKeepsItAliveForTheUpdate) {
    RefPtr<Node> parent = makeNode();
    Node* child = new Node();
    // This node is not made by makeNode, so it is given the manager by hand.
    child->setActionManager(manager.get());
    parent->addChild(child);
    child->release(); // the parent holds the only reference
    Probe* p = probe();
    p->onStep = [child] {
        // Drops the parent's reference and, with cleanup, the child's actions too. What keeps the
        // node alive now is the manager's hold on the target it is stepping.
        child->removeFromParentAndCleanup(true);
        child->setPosition(3, 3); // still a live node
    };
    manager->addAction(p, child, false);
    // A second action makes the child's list longer than the one being stepped, so the manager has
    // to notice that the rest is gone.
    manager->addAction(MoveBy::create(1, Point(1, 1)), child, false);
    manager->update(0.1f);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(ActionManagerTest, ActionsAddedDuringAnUpdateStartWithTheNext) {
    std::vector<std::string> log;
    RefPtr<Node> later = makeNode();
    Probe* adder = probe(&log, "adder");
    // The adder finishes with the step in which it adds, so its own removal and the additions meet
    // in one update.
    adder->lifetime = 1;
    adder->onStep = [this, &log, &later] {
        manager->addAction(probe(&log, "same target"), node.get(), false);
        manager->addAction(probe(&log, "new target"), later.get(), false);
    };
    manager->addAction(adder, node.get(), false);
    manager->update(0.1f);
    // Neither addition runs yet, not even the one for a target that comes later in the round.
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
    manager->update(0.1f);
    // The adder does not appear again, as it was done after its first step.
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "same target", "new target"}));
}

TEST_F(ActionManagerTest, AnActionCanBeRunAgainFromItsOwnStep) {
    Probe* p = probe();
    p->onStep = [this, p] {
        // Only the first step removes and adds the action again; otherwise every step would do so.
        if (p->steps == 1) {
            manager->removeAction(p);
            manager->addAction(p, node.get(), false);
        }
    };
    manager->addAction(p, node.get(), false);
    manager->update(0.1f);
    manager->update(0.1f);
    // One step for each update. Stepping the newly added entry in the same round would have given
    // 3.
    EXPECT_EQ(p->steps, 2);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, PausedTargetsAreNotStepped) {
    Probe* p = probe();
    manager->addAction(p, node.get(), false);
    manager->pauseTarget(node.get());
    EXPECT_TRUE(manager->isTargetPaused(node.get()));
    manager->update(0.1f);
    EXPECT_EQ(p->steps, 0);
    manager->resumeTarget(node.get());
    manager->update(0.1f);
    EXPECT_EQ(p->steps, 1);

    // The paused flag of a first action pauses its new target.
    RefPtr<Node> other = makeNode();
    Probe* q = probe();
    // Pausing works on targets, and this one is not yet known to the manager, so the flag decides
    // its state.
    manager->addAction(q, other.get(), true);
    manager->update(0.1f);
    EXPECT_EQ(q->steps, 0);
}

TEST_F(ActionManagerTest, PauseAllAnswersTheTargetsItPaused) {
    RefPtr<Node> a = makeNode();
    RefPtr<Node> b = makeNode();
    RefPtr<Node> asleep = makeNode();
    Probe* pa = probe();
    Probe* pb = probe();
    manager->addAction(pa, a.get(), false);
    // This target is paused from the start, so it is not among those that pauseAllRunningActions
    // answers.
    manager->addAction(probe(), asleep.get(), true);
    manager->addAction(pb, b.get(), false);
    std::vector<Node*> paused = manager->pauseAllRunningActions();
    EXPECT_EQ(paused, (std::vector<Node*>{a.get(), b.get()}));
    // Falls into the pause, which is why each probe has one step after two updates.
    manager->update(0.1f);
    manager->resumeTargets(paused);
    manager->update(0.1f);
    EXPECT_EQ(pa->steps, 1);
    EXPECT_EQ(pb->steps, 1);
    // Resuming just the answered list leaves a target asleep that was paused for another reason.
    EXPECT_TRUE(manager->isTargetPaused(asleep.get()));
}

TEST_F(ActionManagerTest, TagsFindTheFirstMatchingAction) {
    Probe* one = probe();
    Probe* two = probe();
    one->setTag(7);
    two->setTag(7);
    manager->addAction(one, node.get(), false);
    manager->addAction(two, node.get(), false);
    EXPECT_EQ(manager->getActionByTag(7, node.get()), one);
    // Removes the first match only, so the second action with the same tag can be found next.
    manager->removeActionByTag(7, node.get());
    EXPECT_EQ(manager->getActionByTag(7, node.get()), two);
    EXPECT_EQ(manager->getActionByTag(8, node.get()), nullptr);
    RefPtr<Node> stranger = makeNode();
    // A node without actions is unknown to the manager, which must answer null and zero for it.
    EXPECT_EQ(manager->getActionByTag(7, stranger.get()), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(stranger.get()), 0u);
}

TEST_F(ActionManagerTest, TheSameActionCannotRunTwice) {
    Probe* p = probe();
    manager->addAction(p, node.get(), false);
    // The repeated call changes nothing; a second entry would step the action twice in each
    // update.
    manager->addAction(p, node.get(), false);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, NodesRunActionsThroughTheirManager) {
    MoveBy* move = MoveBy::create(1, Point(10, 0));
    move->setTag(3);
    // Set before runAction, so the move is not left waiting for the node to enter a scene.
    node->setRunning(true);
    node->runAction(move);
    EXPECT_EQ(node->getActionByTag(3), move);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Starts the move without any time passing. The next update covers half of its one second: 10
    // * 0.5 = 5.
    manager->update(0);
    manager->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    node->stopActionByTag(3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ANodeRemovedFromItsParent) {
    for (bool cleanup : {true, false}) {
        RefPtr<Node> parent = makeNode();
        parent->setRunning(true);
        RefPtr<Node> child = makeNode();
        parent->addChild(child.get());
        child->onEnter();
        Probe* p = probe();
        child->runAction(p);
        manager->update(0.1f);
        EXPECT_EQ(p->steps, 1) << cleanup;
        child->removeFromParentAndCleanup(cleanup);
        manager->update(0.1f);
        // With cleanup its actions are gone; without, they wait (paused)
        // until the node enters a scene again.
        EXPECT_EQ(p->steps, 1) << cleanup;
        EXPECT_EQ(child->numberOfRunningActions(), cleanup ? 0u : 1u) << cleanup;
        if (!cleanup) {
            parent->addChild(child.get());
            // Adding to a running parent may already have entered the child, and it should not
            // enter twice.
            if (!child->isRunning()) child->onEnter();
            manager->update(0.1f);
            EXPECT_EQ(p->steps, 2);
        }
    }
}

TEST_F(ActionManagerTest, AStepThatGrowsItsTargetsActionsAndRemovesALaterOne) {
    // Adding many actions from a step moves the target's slot storage; the
    // rest of the update must read the slots afresh and must not step the
    // action removed meanwhile.
    std::vector<std::string> log;
    Probe* grower = probe(&log, "grower");
    Probe* victim = probe(&log, "victim");
    std::vector<Probe*> added;
    grower->onStep = [&] {
        // The grower stays and is stepped again in the second update; without this check it would
        // add another 8 actions.
        if (!added.empty()) return;
        for (int i = 0; i < 8; ++i) {
            added.push_back(probe(&log, "added"));
            manager->addAction(added.back(), node.get(), false);
        }
        manager->removeAction(victim);
    };
    manager->addAction(grower, node.get(), false);
    manager->addAction(victim, node.get(), false);
    manager->update(0.1f);
    // The additions wait for the next update, and the victim was removed before its turn came.
    EXPECT_EQ(log, (std::vector<std::string>{"grower"}));
    // Cleared so that the counts below cover the second update alone.
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(victim->steps, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "added"), 8);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim"), 0);
    // The grower and its 8 additions; the victim is gone.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 9u);
}
