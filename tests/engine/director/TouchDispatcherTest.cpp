/*
 * Runs a real TouchDispatcher against recording delegates and checks which callbacks arrive, and
 * in what order. A test registers recorders as targeted or standard delegates, pushes one or more
 * phases through the dispatcher, then compares g_calls with the expected list. That log is shared
 * by the recorders, so it shows the order between delegates as well as within one. Several tests
 * change the registrations from inside a callback, through the recorder's onBegan hook, and look
 * at the result after the dispatch. Others count retains, which must be read once the autorelease
 * pool has been drained.
 */
#include "engine/director/TouchDispatcher.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDelegate.h"
#include "engine/director/TouchHandler.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One log for all recorders; the fixture's constructor empties it, so no test sees the entries of
// another.
std::vector<std::string> g_calls;

// Writes each callback to g_calls as name plus phase. The entry is made before onBegan runs, so
// whatever the hook changes comes after the recorder's own entry. Retain and release only move a
// counter: the object is owned by the fixture and does not delete itself at zero.
class Recorder : public TouchDelegate {
public:
    explicit Recorder(std::string name, bool claims = true) : m_name(std::move(name)), m_claims(claims) {}
    bool ccTouchBegan(Touch* touch, Event*) override {
        g_calls.push_back(m_name + ".began");
        if (onBegan) onBegan();
        // The result is the claim on the touch. A claimIf function, when set, decides per touch
        // and overrides the fixed m_claims.
        return claimIf ? claimIf(touch) : m_claims;
    }
    void ccTouchMoved(Touch*, Event*) override { g_calls.push_back(m_name + ".moved"); }
    void ccTouchEnded(Touch*, Event*) override { g_calls.push_back(m_name + ".ended"); }
    void ccTouchCancelled(Touch*, Event*) override { g_calls.push_back(m_name + ".cancelled"); }
    void ccTouchesBegan(Array* touches, Event*) override {
        // The count goes into the entry, so "s.touchesBegan1" also proves how many touches were
        // handed over.
        g_calls.push_back(m_name + ".touchesBegan" + std::to_string(touches->count()));
        if (onBegan) onBegan();
    }
    void ccTouchesEnded(Array* touches, Event*) override {
        g_calls.push_back(m_name + ".touchesEnded" + std::to_string(touches->count()));
    }
    void touchDelegateRetain() override { ++retains; }
    void touchDelegateRelease() override { --retains; }

    std::function<void()> onBegan;
    std::function<bool(Touch*)> claimIf;
    // Retains minus releases: 0 means that nobody holds the delegate any longer.
    int retains = 0;

private:
    std::string m_name;
    bool m_claims;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    TouchDispatcherTest() {
        g_calls.clear();
        touch = new Touch();
        touch->setTouchInfo(1, 10, 10);
        set = Array::create();
        // This reference keeps the set usable after drainPool() clears the pool in mid-test; the
        // destructor gives it back.
        set->retain();
        set->addObject(touch);
    }
    // Members are destroyed after this body, so m_recorders still exists while the pool and the
    // dispatcher release their handlers, and through them the delegates.
    ~TouchDispatcherTest() override {
        PoolManager::sharedPoolManager()->getCurPool()->clear();
        dispatcher->release();
        set->release();
        touch->release();
    }
    // Delegates outlive the dispatcher's handlers.
    Recorder& rec(const std::string& name, bool claims = true) {
        // Held by pointer because the vector may move its elements as it grows, while tests keep
        // the returned references and the dispatcher keeps the addresses.
        m_recorders.push_back(std::make_unique<Recorder>(name, claims));
        return *m_recorders.back();
    }
    void drainPool() { PoolManager::sharedPoolManager()->getCurPool()->clear(); }

    std::vector<std::unique_ptr<Recorder>> m_recorders;
    void phase(unsigned p) { dispatcher->touches(set, nullptr, p); }

    TouchDispatcher* dispatcher = new TouchDispatcher();
    Touch* touch = nullptr;
    Array* set = nullptr;
};

// The standard delegate is added first and with the lowest number, -100, yet comes last: priority
// orders handlers only within their own kind. The targeted ones run from low to high, and a and c,
// tied at 5, keep the order in which they were added. All three refuse, so the touch gets as far
// as s.
TEST_F(TouchDispatcherTest, TargetedHandlersAreAskedInPriorityOrderThenStandardOnes) {
    Recorder& a = rec("a", false);
    Recorder& b = rec("b", false);
    Recorder& c = rec("c", false);
    Recorder& s = rec("s");
    dispatcher->addStandardDelegate(&s, -100);
    dispatcher->addTargetedDelegate(&a, 5, true);
    dispatcher->addTargetedDelegate(&b, -5, true);
    dispatcher->addTargetedDelegate(&c, 5, true);
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.began", "a.began", "c.began", "s.touchesBegan1"}));
}

// The claim also decides the later phases: moved and ended go straight to top, and neither below
// nor s hears of the touch at all.
TEST_F(TouchDispatcherTest, ASwallowingClaimHidesTheTouchFromLaterHandlers) {
    Recorder& top = rec("top", true);
    Recorder& below = rec("below", true);
    Recorder& s = rec("s");
    dispatcher->addTargetedDelegate(&top, 0, true);
    dispatcher->addTargetedDelegate(&below, 1, true);
    dispatcher->addStandardDelegate(&s, 0);
    phase(kTouchBegan);
    phase(kTouchMoved);
    phase(kTouchEnded);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top.began", "top.moved", "top.ended"}));
}

// top claims without swallowing, so below is still asked and both get the end. s stays silent
// because below does swallow.
TEST_F(TouchDispatcherTest, ANonSwallowingClaimLetsTheTouchThrough) {
    Recorder& top = rec("top", true);
    Recorder& below = rec("below", true);
    Recorder& s = rec("s");
    dispatcher->addTargetedDelegate(&top, 0, false);
    dispatcher->addTargetedDelegate(&below, 1, true);
    dispatcher->addStandardDelegate(&s, 0);
    phase(kTouchBegan);
    phase(kTouchEnded);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top.began", "below.began", "top.ended", "below.ended"}));
}

TEST_F(TouchDispatcherTest, OnlyClaimersGetTheRestOfTheTouch) {
    Recorder& refuses = rec("refuses", false);
    Recorder& claims = rec("claims", true);
    // Registered as swallowing, but that flag counts only together with a claim, so the touch
    // still reaches the next handler.
    dispatcher->addTargetedDelegate(&refuses, 0, true);
    dispatcher->addTargetedDelegate(&claims, 1, false);
    phase(kTouchBegan);
    g_calls.clear();
    phase(kTouchCancelled);
    phase(kTouchEnded); // already cancelled: nobody claims it any more
    EXPECT_EQ(g_calls, (std::vector<std::string>{"claims.cancelled"}));
}

// late has priority -1 and would go first, yet the running dispatch does not call it, and gone is
// still called after its removal. Both changes show in the second dispatch, where late swallows
// the touch before a is asked.
TEST_F(TouchDispatcherTest, ChangesDuringADispatchApplyAfterIt) {
    Recorder& a = rec("a", false);
    Recorder& late = rec("late", true);
    Recorder& gone = rec("gone", false);
    dispatcher->addTargetedDelegate(&a, 0, false);
    dispatcher->addTargetedDelegate(&gone, 1, false);
    a.onBegan = [&] {
        dispatcher->addTargetedDelegate(&late, -1, true);
        dispatcher->removeDelegate(&gone);
        EXPECT_TRUE(dispatcher->isDispatching());
    };
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.began", "gone.began"}));
    a.onBegan = nullptr;
    g_calls.clear();
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.began"}));
    // The pool may still refer to removed handlers, so the retain count means something only after
    // a drain.
    drainPool();
    EXPECT_EQ(gone.retains, 0);
}

// The add and the remove both fall within one dispatch. The removal has to reach the waiting add
// too, or b would be registered once the dispatch ends.
TEST_F(TouchDispatcherTest, RemovingDuringADispatchCancelsAQueuedAdd) {
    Recorder& a = rec("a", false);
    Recorder& b = rec("b", true);
    dispatcher->addTargetedDelegate(&a, 0, false);
    a.onBegan = [&] {
        dispatcher->addTargetedDelegate(&b, 0, false);
        dispatcher->removeDelegate(&b);
    };
    phase(kTouchBegan);
    EXPECT_EQ(dispatcher->findHandler(&b), nullptr);
    drainPool();
    EXPECT_EQ(b.retains, 0);
}

TEST_F(TouchDispatcherTest, RemoveAllDuringADispatchWaitsForItsEnd) {
    Recorder& a = rec("a", false);
    Recorder& b = rec("b", false);
    dispatcher->addTargetedDelegate(&a, 0, false);
    dispatcher->addTargetedDelegate(&b, 1, false);
    a.onBegan = [&] { dispatcher->removeAllDelegates(); };
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.began", "b.began"}));
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
}

// The first registration wins: the repeated add does not change the priority from 0 to 3, and the
// standard add is ignored because the delegate is already in the targeted list.
TEST_F(TouchDispatcherTest, ADelegateIsRegisteredOnceAndRetainedWhileRegistered) {
    Recorder& a = rec("a");
    dispatcher->addTargetedDelegate(&a, 0, true);
    dispatcher->addTargetedDelegate(&a, 3, true);
    dispatcher->addStandardDelegate(&a, 3);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->findHandler(&a)->getPriority(), 0);
    drainPool();
    EXPECT_EQ(a.retains, 1);
    dispatcher->removeDelegate(&a);
    EXPECT_EQ(a.retains, 0);
}

TEST_F(TouchDispatcherTest, SetPriorityReordersTheHandler) {
    Recorder& a = rec("a", false);
    Recorder& b = rec("b", false);
    dispatcher->addTargetedDelegate(&a, 0, false);
    dispatcher->addTargetedDelegate(&b, 1, false);
    dispatcher->setPriority(2, &a);
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.began", "a.began"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetTheTouchesNotSwallowed) {
    auto* second = new Touch();
    second->setTouchInfo(2, 0, 0);
    set->addObject(second);
    // The set holds its own reference from here on.
    second->release();
    Recorder& first = rec("first");
    // Swallows touch 1 and lets touch 2 pass, so s must receive exactly one of the two.
    first.claimIf = [](Touch* t) { return t->getID() == 1; };
    Recorder& s = rec("s");
    dispatcher->addTargetedDelegate(&first, 0, true);
    dispatcher->addStandardDelegate(&s, 0);
    phase(kTouchBegan);
    EXPECT_EQ(g_calls.back(), "s.touchesBegan1");
    EXPECT_EQ(set->count(), 2u); // the caller's set is untouched
}

TEST_F(TouchDispatcherTest, NothingIsDispatchedWhileEventsAreOff) {
    Recorder& a = rec("a");
    dispatcher->addTargetedDelegate(&a, 0, true);
    dispatcher->setDispatchEvents(false);
    // Goes through touchesBegan() rather than phase(), since this is the entry that the switch is
    // tested on.
    dispatcher->touchesBegan(set, nullptr);
    EXPECT_TRUE(g_calls.empty());
    dispatcher->setDispatchEvents(true);
    dispatcher->touchesBegan(set, nullptr);
    EXPECT_EQ(g_calls.size(), 1u);
}

} // namespace

TEST_F(TouchDispatcherTest, DrawOrderSortsEachRunBetweenHandlersWithoutNodes) {
    // Handlers by node (draw stamp in brackets) and one by integer
    // priority, which has no node and so keeps its place:
    // s1[1] s2[5] i s3[2] s4[9] s5[2] gives s2 s1 i s4 s3 s5.
    struct Case {
        const char* name;
        int stamp; // -1: the integer-priority handler
    };
    const Case cases[] = {{"s1", 1}, {"s2", 5}, {"i", -1}, {"s3", 2}, {"s4", 9}, {"s5", 2}};
    std::vector<RefPtr<Node>> nodes;
    for (const Case& c : cases) {
        Recorder& r = rec(c.name, false);
        if (c.stamp < 0) {
            dispatcher->addTargetedDelegate(&r, 0, false);
            // No node is stored for this handler, so nodes holds five entries for the six cases.
            continue;
        }
        nodes.emplace_back(Node::create());
        nodes.back()->setVisitIndex(c.stamp);
        // Registers with the priority string taken from the node instead of an integer, which ties
        // the handler to that node's draw stamp.
        dispatcher->addTargetedDelegate(&r, nodes.back()->getTouchPriorityStr(true), false);
    }
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s2.began", "s1.began", "i.began", "s4.began", "s3.began",
                                                 "s5.began"}));
    // The dispatch resets the stamps to 0, so they have to be set again before the next one.
    for (const auto& node : nodes)
        EXPECT_EQ(node->getVisitIndex(), 0);
    // The same stamps again find the handlers already in order.
    g_calls.clear();
    // In the order of nodes, thus without i: s1, s2, s3, s4, s5. Higher stamps go first, and s3
    // and s5, equal at 2, keep their order.
    const int stamps[] = {1, 5, 2, 9, 2};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->setVisitIndex(stamps[i]);
    phase(kTouchBegan);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s2.began", "s1.began", "i.began", "s4.began", "s3.began",
                                                 "s5.began"}));
}
