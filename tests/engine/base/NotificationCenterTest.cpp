/*
 * Checks how posts on a shared notification center reach its observers: in order of registration,
 * filtered by sender, and with the observer list changing in the middle of a post. Callbacks
 * append to one list of calls, which is compared as a whole. The purge at teardown keeps observers
 * from leaking into the next test.
 */
#include "engine/base/NotificationCenter.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationCenter::purgeNotificationCenter(); }
    static NotificationCenter* centre() { return NotificationCenter::sharedNotificationCenter(); }
    // The callback captures the fixture, so it must not be called once the fixture is gone; the
    // purge at teardown drops it. The suffix shows whether a sender was passed.
    NotificationCenter::Callback record(const std::string& what) {
        return [this, what](Object* sender) { calls.push_back(what + (sender ? "+sender" : "")); };
    }

    Object a, b, c, sender, other;
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, PostCallsTheObserversOfTheNameInTheirOrder) {
    centre()->addObserver(&b, "win", record("b"));
    centre()->addObserver(&a, "win", record("a"));
    centre()->addObserver(&a, "win", record("a again")); // same target and name: ignored
    centre()->addObserver(&c, "lose", record("c"));
    centre()->addObserver(&c, "win", record("c only from sender"), &sender);
    centre()->postNotification("win");
    centre()->postNotification("win", &other);
    centre()->postNotification("win", &sender);
    centre()->postNotification("none");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "b+sender", "a+sender", "b+sender", "a+sender",
                                               "c only from sender+sender"}));
    // Two observers of b and a plus two of c; the repeated a was not counted.
    EXPECT_EQ(centre()->observerCount(), 4u);
}

TEST_F(NotificationCenterTest,
       ObserversChangedDuringAPostTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
    centre()->addObserver(&a, "tick", [&](Object*) {
        calls.push_back("a");
        // a registered first, so b has not had its turn when it is removed and is skipped in this
        // very post. On the second post the same calls run again, but c is already registered and
        // stays single.
        centre()->removeObserver(&b, "tick");
        centre()->addObserver(&c, "tick", record("c"));
    });
    centre()->addObserver(&b, "tick", record("b"));
    centre()->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    centre()->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(centre()->removeAllObservers(&a), 1);
    EXPECT_EQ(centre()->removeAllObservers(&a), 0);
}

TEST_F(NotificationCenterTest, PurgeForgetsEveryObserverEvenFromInsideAPost) {
    centre()->addObserver(&a, "reset", [&](Object*) {
        calls.push_back("a");
        // b is still waiting for its turn here, and the purge must keep the running post from
        // reaching it.
        NotificationCenter::purgeNotificationCenter();
    });
    centre()->addObserver(&b, "reset", record("b"));
    centre()->postNotification("reset");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(centre()->observerCount(), 0u);
    centre()->postNotification("reset");
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
} // namespace engine
