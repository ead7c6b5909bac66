/*
 * Checks actions that take no time: visibility changes, placing, removal of the node, and the
 * callback family. Most run through the manager, where a single update has to apply the effect and
 * finish the action. The callback tests use a Recorder to see what was passed and compare retain
 * counts to see what an action holds. The removal tests cover what happens when an action takes
 * away the node it is running on.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"

#include <functional>

using namespace engine;
using namespace engine::testing;

class InstantActions : public ActionFixture {};

TEST_F(InstantActions, EachAppliesItsChangeInOneStep) {
    struct Case {
        const char* name;
        // Puts the node in a state that differs from the expected one, so an action that does
        // nothing fails the check. The toggle needs a case for each direction for the same reason.
        std::function<void(Node*)> setup;
        std::function<InstantAction*()> make;
        std::function<bool(Node*)> applied;
    } cases[] = {
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](Node* n) { return n->isVisible(); }},
        {"Hide", [](Node* n) { n->setVisible(true); }, [] { return Hide::create(); },
         [](Node* n) { return !n->isVisible(); }},
        {"ToggleVisibility on", [](Node* n) { n->setVisible(false); },
         [] { return ToggleVisibility::create(); }, [](Node* n) { return n->isVisible(); }},
        {"ToggleVisibility off", [](Node* n) { n->setVisible(true); },
         [] { return ToggleVisibility::create(); }, [](Node* n) { return !n->isVisible(); }},
        {"Place", [](Node* n) { n->setPosition(1, 1); }, [] { return Place::create(Point(-3, 8)); },
         [](Node* n) { return n->getPosition() == Point(-3, 8); }},
    };
    for (const Case& c : cases) {
        // A fresh node for each case keeps one change from hiding the next.
        RefPtr<Node> target = makeNode();
        c.setup(target.get());
        EXPECT_EQ(runToEnd(c.make(), target.get(), 1 / 60.0f), 1) << c.name;
        EXPECT_TRUE(c.applied(target.get())) << c.name;
    }
}

// A place has no earlier position to go back to, so its reverse places at the same point.
// RemoveSelf likewise returns its own kind and has to keep the cleanup flag, tested with false.
TEST_F(InstantActions, Reverses) {
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ToggleVisibility*>(ToggleVisibility::create()->reverse()), nullptr);
    auto* place = dynamic_cast<Place*>(Place::create(Point(4, 5))->reverse());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getPosition(), Point(4, 5));
    auto* remove = dynamic_cast<RemoveSelf*>(RemoveSelf::create(false)->reverse());
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isCleanup());
}

// The endless rotation is the probe. Ten updates of 0.05 are more than enough to start the clock
// and pass the 0.1 s delay. With cleanup no action is left; without it the rotation stays
// registered on the detached node, giving 1.
TEST_F(InstantActions, RemoveSelfWithCleanupStopsTheNodesActions) {
    for (bool cleanup : {true, false}) {
        RefPtr<Node> parent = makeNode();
        RefPtr<Node> child = makeNode();
        parent->addChild(child.get());
        manager->addAction(RepeatForever::create(RotateBy::create(1, 10)), child.get(), false);
        manager->addAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(cleanup)}),
                           child.get(), false);
        for (int i = 0; i < 10; ++i)
            manager->update(0.05f);
        EXPECT_EQ(child->getParent(), nullptr) << cleanup;
        EXPECT_TRUE(parent->getChildren().empty()) << cleanup;
        EXPECT_EQ(child->numberOfRunningActions(), cleanup ? 0u : 1u) << cleanup;
    }
}

TEST_F(InstantActions, RemoveSelfCanDropTheLastReferenceToItsNode) {
    // The parent holds the only other reference; the manager keeps the node
    // alive until its update is over.
    RefPtr<Node> parent = makeNode();
    Node* child = new Node();
    child->setActionManager(manager.get());
    parent->addChild(child);
    // Gives up the reference from new, which leaves the node to its parent.
    child->release();
    // Place comes after the removal on purpose: the sequence still needs a live node once the
    // parent has let go of it.
    manager->addAction(Sequence::create({RemoveSelf::create(true), Place::create(Point(1, 1))}), child,
                       false);
    manager->update(0);
    EXPECT_TRUE(parent->getChildren().empty());
    // The node may be destroyed by now, so child serves only as a key for the lookup and must not
    // be dereferenced.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(child), 0u);
}

TEST_F(InstantActions, CallFuncCallsItsTargetsMember) {
    RefPtr<Recorder> recorder = adopt(new Recorder());
    unsigned before = recorder->retainCount();
    CallFunc* call = CallFunc::create(recorder.get(), callfunc_selector(Recorder::hit));
    EXPECT_EQ(recorder->retainCount(), before + 1); // the action holds its callback target
    runToEnd(call, node.get(), 0.1f);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"hit"}));
}

TEST_F(InstantActions, CallFuncNPassesTheNode) {
    RefPtr<Recorder> recorder = adopt(new Recorder());
    runToEnd(CallFuncN::create(recorder.get(), callfuncN_selector(Recorder::hitNode)), node.get(), 0.1f);
    Node* seen = nullptr;
    runToEnd(CallFuncN::create([&seen](Node* n) { seen = n; }), node.get(), 0.1f);
    // The second run reports through the lambda, so the recorder must have exactly one entry.
    EXPECT_EQ(recorder->nodes, (std::vector<Node*>{node.get()}));
    EXPECT_EQ(seen, node.get());
}

// The data pointer is passed on as it is, so the test compares addresses; payload must stay alive
// until the run is over.
TEST_F(InstantActions, CallFuncNDPassesTheNodeAndTheData) {
    RefPtr<Recorder> recorder = adopt(new Recorder());
    int payload = 0;
    runToEnd(CallFuncND::create(recorder.get(), callfuncND_selector(Recorder::hitNodeData), &payload),
             node.get(), 0.1f);
    EXPECT_EQ(recorder->nodes, (std::vector<Node*>{node.get()}));
    EXPECT_EQ(recorder->datas, (std::vector<void*>{&payload}));
}

TEST_F(InstantActions, CallFuncOHoldsAndPassesItsObject) {
    RefPtr<Recorder> recorder = adopt(new Recorder());
    RefPtr<Object> argument = adopt(new Object());
    unsigned before = argument->retainCount();
    CallFuncO* call =
        CallFuncO::create(recorder.get(), callfuncO_selector(Recorder::hitObject), argument.get());
    // The argument is retained as well as passed, so a caller may let go of it before the action
    // runs.
    EXPECT_EQ(argument->retainCount(), before + 1);
    runToEnd(call, node.get(), 0.1f);
    EXPECT_EQ(recorder->objects, (std::vector<Object*>{argument.get()}));
}

// Only the copies run, so each entry in the recorder proves that a copy kept its target, function
// and argument. The node list has 2 entries because both CallFuncN and CallFuncND add to it; the
// other lists get one each.
TEST_F(InstantActions, CallbackCopiesCallTheSameCallback) {
    RefPtr<Recorder> recorder = adopt(new Recorder());
    RefPtr<Object> argument = adopt(new Object());
    int payload = 0;
    Action* originals[] = {
        CallFunc::create(recorder.get(), callfunc_selector(Recorder::hit)),
        CallFuncN::create(recorder.get(), callfuncN_selector(Recorder::hitNode)),
        CallFuncND::create(recorder.get(), callfuncND_selector(Recorder::hitNodeData), &payload),
        CallFuncO::create(recorder.get(), callfuncO_selector(Recorder::hitObject), argument.get()),
    };
    for (Action* original : originals) {
        RefPtr<Action> copy = adopt(copyAction(original));
        ASSERT_TRUE(copy);
        EXPECT_EQ(typeid(*copy), typeid(*original));
        runToEnd(copy.get(), node.get(), 0.1f);
    }
    EXPECT_EQ(recorder->log.size(), 1u);
    EXPECT_EQ(recorder->nodes.size(), 2u);
    EXPECT_EQ(recorder->datas, (std::vector<void*>{&payload}));
    EXPECT_EQ(recorder->objects, (std::vector<Object*>{argument.get()}));
}

// Created directly and not through create, so neither a target nor a function is set. It must
// still count as done after one update.
TEST_F(InstantActions, ACallbackWithoutAFunctionDoesNothing) {
    auto* empty = new CallFuncO();
    empty->autorelease();
    EXPECT_EQ(runToEnd(empty, node.get(), 0.1f), 1);
}
