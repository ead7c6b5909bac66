/*
 * Checks a notification centre that is shared by the whole process and matches observers by target
 * and name. Listeners write their id to a common log when they are called, so the log shows both
 * who was reached and in which order; an optional action lets a listener change the centre in the
 * middle of a post. The fixture sets the log and fetches the centre before a test and purges it
 * afterwards. After a purge the old pointer must not be used, so tests that purge fetch the centre
 * again.
 */
#include "src/battle/field/CRVNotificationCenter.h"

#include "engine/base/AutoreleasePool.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Object;

namespace {

// Points to the running test's log and is null between tests; the listeners check it before
// writing.
std::vector<std::string>* g_log = nullptr;

struct Listener : Object {
    explicit Listener(std::string id) : id(std::move(id)) {}
    void onNote(Object* o) {
        // Records first and acts last, so whatever the action triggers, such as a nested post, is
        // logged after this listener's own entry.
        received.push_back(o);
        if (g_log) g_log->push_back(id);
        if (action) action(this);
    }
    // A second callback with its own mark in the log, so a test can see which of the two was
    // called.
    void onOther(Object*) {
        if (g_log) g_log->push_back(id + "-other");
    }
    std::string id;
    std::vector<Object*> received;
    std::function<void(Listener*)> action;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PoolManager::sharedPoolManager()->push();
        g_log = &log;
        center = CRVNotificationCenter::sharedNotificationCenter();
    }
    // Listeners declared in a test body are already destroyed at this point, so the purge meets
    // entries whose targets are gone. It comes before the pool is popped, and the log pointer is
    // cleared because the log dies with the fixture.
    void TearDown() override {
        CRVNotificationCenter::purgeNotificationCenter();
        g_log = nullptr;
        engine::PoolManager::sharedPoolManager()->pop();
    }
    void observe(Listener& l, const char* name, Object* filter = nullptr) {
        center->addObserver(&l, callfuncO_selector(Listener::onNote), name, filter);
    }
    std::vector<std::string> log;
    CRVNotificationCenter* center = nullptr;
};

} // namespace

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithTheObject) {
    Listener a("a"), b("b"), c("c");
    Object payload;
    // b is registered before a, so an order by name or by address cannot pass for registration
    // order.
    observe(b, "Notification_Role_Dead");
    observe(a, "Notification_Role_Dead");
    observe(c, "Notification_Wake_Begin");
    center->postNotification("Notification_Role_Dead", &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0], &payload);
    center->postNotification("Notification_Nobody");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(NotificationCenterTest, SenderFilterRules) {
    Listener filtered("f"), open("o");
    Object sender, other;
    observe(filtered, "Notification_Wake_End", &sender);
    observe(open, "Notification_Wake_End");
    center->postNotification("Notification_Wake_End", &sender);
    center->postNotification("Notification_Wake_End", &other);
    // A null post reaches the filtered listener as well, which gets its own filter object in place
    // of null; the open one gets the null as it was posted.
    center->postNotification("Notification_Wake_End", nullptr);
    // the filtered one: its sender, then the null post with the filter as argument
    EXPECT_EQ(filtered.received, (std::vector<Object*>{&sender, &sender}));
    EXPECT_EQ(open.received, (std::vector<Object*>{&sender, &other, nullptr}));
}

TEST_F(NotificationCenterTest, DuplicateRegistrationKeepsTheFirstCallback) {
    Listener a("a");
    observe(a, "N");
    center->addObserver(&a, callfuncO_selector(Listener::onOther), "N", nullptr);
    // The target and the name alone make a duplicate, so a script handler is refused like a second
    // callback. The lookup at the end shows it: 0 stands for a callback entry, where 7 would mean
    // that the script entry had replaced it.
    center->registerScriptObserver(&a, 7, "N");
    EXPECT_EQ(center->observerCount(), 1u);
    center->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(center->getObserverHandlerByName("N"), 0);
}

TEST_F(NotificationCenterTest, ChangesDuringAPostTakeEffectNextPost) {
    Listener first("first"), second("second"), late("late");
    observe(first, "N");
    observe(second, "N");
    // A post works on the list as it was when it began. The removal and the addition both happen
    // during the first call, and the second post shows them: "second" is gone and "late" has
    // joined.
    first.action = [&](Listener*) {
        center->removeObserver(&second, "N"); // still called in this post
        observe(late, "N");                   // not called in this post
    };
    center->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // Without this the second post would run the same changes again.
    first.action = nullptr;
    center->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(NotificationCenterTest, SelfRemovalAndRemoveAll) {
    Listener a("a");
    // Removes the listener while its own callback is running; the second post then finds nobody
    // under "N".
    a.action = [&](Listener* self) { center->removeObserver(self, "N"); };
    observe(a, "N");
    observe(a, "M");
    center->postNotification("N");
    center->postNotification("N");
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(center->observerExisted(&a, "M"));
    // Returns how many entries were removed: "N" went earlier, so "M" is the one left.
    EXPECT_EQ(center->removeAllObservers(&a), 1);
    EXPECT_FALSE(center->observerExisted(&a, "M"));
    center->removeObserver(&a, "absent"); // nothing happens
}

TEST_F(NotificationCenterTest, DestroyedTargetIsNeverCalled) {
    auto* doomed = new Listener("doomed");
    Listener alive("alive");
    observe(*doomed, "N");
    observe(alive, "N");
    // Drops the last reference and destroys the listener, so registering does not keep a target
    // alive. The centre still has to notice that the target is gone and skip it.
    doomed->release(); // gone without removing itself
    center->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"alive"}));
    // A new object at a reused address registers afresh.
    auto* fresh = new Listener("fresh");
    // The allocator may hand out the old address again. A leftover entry for the dead target must
    // not make this registration look like a duplicate.
    observe(*fresh, "N");
    EXPECT_TRUE(center->observerExisted(fresh, "N"));
    fresh->release();
}

TEST_F(NotificationCenterTest, ScriptHandlerLookupAndPurge) {
    Listener a("a"), b("b");
    // The lookup has three kinds of answer: -1 when the name has no entry, or is empty or null, 0
    // for an entry with a callback, and the handler number for a script entry.
    EXPECT_EQ(center->getObserverHandlerByName("X"), -1); // empty list
    center->registerScriptObserver(&a, 42, "X");
    observe(b, "Y");
    EXPECT_EQ(center->getObserverHandlerByName("X"), 42);
    EXPECT_EQ(center->getObserverHandlerByName("Y"), 0);
    EXPECT_EQ(center->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center->getObserverHandlerByName(nullptr), -1);
    EXPECT_EQ(center->getObserverHandlerByName("Z"), -1);
    center->postNotification("X"); // script entries are never called
    EXPECT_TRUE(log.empty());
    center->unregisterScriptObserver(&a, "X");
    EXPECT_EQ(center->getObserverHandlerByName("X"), -1);
    CRVNotificationCenter::purgeNotificationCenter();
    center = CRVNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(center->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, PotionCooldownNamesAreTwoDigits) {
    Listener card3("card3"), card13("card13");
    char name3[16], name13[16];
    // The padding makes 3 into "RunCD_03". Poster and observer must build the name with the same
    // format, since names are compared as text.
    std::snprintf(name3, sizeof name3, "RunCD_%02d", 3);
    std::snprintf(name13, sizeof name13, "RunCD_%02d", 13);
    EXPECT_STREQ(name3, "RunCD_03");
    observe(card3, name3);
    observe(card13, name13);
    center->postNotification("RunCD_03");
    EXPECT_EQ(log, (std::vector<std::string>{"card3"}));
}

TEST_F(NotificationCenterTest, NestedPostsAndAPurgeDuringAPost) {
    Listener outer("outer"), inner("inner"), later("later");
    observe(outer, "N");
    observe(later, "N");
    center->addObserver(&inner, callfuncO_selector(Listener::onOther), "M", nullptr);
    // The nested post takes its own snapshot; the outer one goes on with
    // its own, even after the centre is purged from inside it.
    outer.action = [&](Listener*) {
        center->postNotification("M");
        // By now the purge has emptied the centre, yet "later" is still called from the outer
        // post's snapshot. The log order also shows that the nested post finishes before the outer
        // one continues.
        CRVNotificationCenter::purgeNotificationCenter();
    };
    center->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner-other", "later"}));
    center = CRVNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(center->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ManyNamesKeepOrderAcrossRemovalsAndReturns) {
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back("Name_" + std::to_string(i));
        listeners.push_back(std::make_unique<Listener>("l" + std::to_string(i)));
        // The pointer is good for this call alone: the vector may move its strings when it grows,
        // so the centre has to keep the text itself.
        observe(*listeners.back(), names.back().c_str());
        observe(*listeners.back(), "Shared");
    }
    EXPECT_EQ(center->observerCount(), 200u);
    // Every name but the shared one loses its observer; the names stay
    // reachable when they come back.
    for (int i = 0; i < 100; ++i)
        center->removeObserver(listeners[i].get(), names[i].c_str());
    EXPECT_EQ(center->observerCount(), 100u);
    EXPECT_EQ(center->getObserverHandlerByName("Name_7"), -1);
    observe(*listeners[7], "Name_7");
    center->postNotification(std::string("Name_7").c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"l7"}));
    // A target that leaves and comes back is called last.
    log.clear();
    // Listener 0 lost its own name above, so just its "Shared" entry is left to remove.
    // Registering again puts it at the end: "l1" now comes first and "l0" last, still 100 in all.
    EXPECT_EQ(center->removeAllObservers(listeners[0].get()), 1);
    observe(*listeners[0], "Shared");
    center->postNotification("Shared");
    ASSERT_EQ(log.size(), 100u);
    EXPECT_EQ(log.front(), "l1");
    EXPECT_EQ(log.back(), "l0");
}

TEST_F(NotificationCenterTest, ANameIsMatchedByItsTextWhereverItLives) {
    Listener a("a");
    observe(a, "Notification_Wake_End");
    char buffer[64] = "Notification_Wake_End";
    // The buffer's address differs from that of the registered literal, so a match has to come
    // from the text.
    center->postNotification(buffer);
    // The same buffer with another text, then a longer one.
    std::snprintf(buffer, sizeof buffer, "Notification_Wake_Begin");
    center->postNotification(buffer);
    // The registered name is a prefix of this text and still must not match; of the four posts,
    // the first and the last are delivered.
    std::snprintf(buffer, sizeof buffer, "Notification_Wake_End_Later");
    center->postNotification(buffer);
    std::snprintf(buffer, sizeof buffer, "Notification_Wake_End");
    center->postNotification(buffer);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
}
