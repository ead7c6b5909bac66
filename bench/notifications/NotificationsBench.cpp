// A post that reaches 10 of the 10,000 observers the battle notification
// centre holds, against calling the same 10 callbacks from a plain vector.
// Rounds alternate and the fastest of each side counts.
#include "bench/BenchGoals.h"
#include "src/battle/field/CRVNotificationCenter.h"

#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Should be a multiple of kReceivers, since the choice of receivers in main divides one by the
// other.
constexpr int kObservers = 10000;
constexpr int kReceivers = 10;
constexpr int kPosts = 200000;
constexpr int kRounds = 25;
constexpr const char* kPosted = "Notification_AcceptingFight_End";
// The other names the observers are spread over.
constexpr const char* kOtherNames[] = {"Notification_Add_To_Map",
                                       "Notification_Role_Dead",
                                       "Notification_AcceptingFight",
                                       "Notification_AcceptingFight_SoulPotion",
                                       "Notification_AcceptingFight_DefensePotion",
                                       "Notification_AcceptingFight_RealHit_Before",
                                       "Notification_Status_Begin",
                                       "Notification_Status_Succeed",
                                       "Notification_Status_End",
                                       "Notification_Wake_Begin",
                                       "Notification_Wake_End",
                                       "Notification_Wake_CutIn_End",
                                       "Notification_Army_Encounter_End",
                                       "Notification_Weapon_Death"};

// Counts its calls so that main can check the deliveries. The pointer in last is only stored,
// never retained or followed.
struct Listener : engine::Object {
    void onNote(engine::Object* object) {
        ++calls;
        last = object;
    }
    long long calls = 0;
    engine::Object* last = nullptr;
};

} // namespace

int main() {
    engine::ThreadAutoreleasePool pool;
    // Created at full size and never resized, because the centre and the plain vector both work
    // with the addresses of its elements.
    std::vector<Listener> listeners(kObservers);
    CRVNotificationCenter* center = CRVNotificationCenter::sharedNotificationCenter();
    // The selector has the type of a member of the base class, so it may only be called on objects
    // that really are Listeners.
    const engine::SEL_CallFuncO callback = callfuncO_selector(Listener::onNote);
    std::vector<std::pair<engine::Object*, engine::SEL_CallFuncO>> plain;
    // The receivers are spread among the others, as units register over a battle.
    for (int i = 0; i < kObservers; ++i) {
        // The spacing is 1,000 and the remainder sought is 500, so observers 500, 1500 and so on
        // up to 9500 are the ten receivers.
        const bool receiver = i % (kObservers / kReceivers) == kObservers / kReceivers / 2;
        const char* name = receiver ? kPosted : kOtherNames[i % std::size(kOtherNames)];
        center->addObserver(&listeners[i], callback, name, nullptr);
        // The plain side gets the same object and selector, so both sides run identical callbacks.
        if (receiver) plain.emplace_back(&listeners[i], callback);
    }
    // One object serves all posts, so no allocation for it enters either time.
    engine::Object hit;
    auto runCentre = [&] {
        for (int i = 0; i < kPosts; ++i)
            center->postNotification(kPosted, &hit);
    };
    auto runPlain = [&] {
        for (int i = 0; i < kPosts; ++i)
            for (auto& [target, selector] : plain)
                (target->*selector)(&hit);
    };
    double centreTime = 1e9, plainTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        centreTime = std::min(centreTime, benchSeconds(runCentre));
        plainTime = std::min(plainTime, benchSeconds(runPlain));
    }

    BenchGoals goals;
    long long calls = 0;
    for (const Listener& l : listeners)
        calls += l.calls;
    // 2 sides, 25 rounds, 200,000 posts and 10 receivers make 100,000,000 calls. The sum runs over
    // all listeners, so a stray call to one of the others shows up as well.
    if (plain.size() != kReceivers || calls != 2LL * kRounds * kPosts * kReceivers)
        goals.fail("the posts reached the wrong observers");
    // Read before the purge, after which center must not be used.
    const unsigned held = center->observerCount();
    // The centre was given the addresses of listeners, so it is purged while they still exist.
    CRVNotificationCenter::purgeNotificationCenter();
    std::printf("centre of %u observers, a post to %d of them: %.1f ns per post\n", held, kReceivers,
                centreTime / kPosts * 1e9);
    std::printf("plain vector of %d callbacks: %.1f ns per round of calls\n", kReceivers,
                plainTime / kPosts * 1e9);
    // Both times cover the same number of posts, so their plain ratio is the cost per post: 60 ns
    // against 30 ns would just meet the limit.
    goals.atMost("notifications", centreTime / plainTime, 2);
    return goals.exitCode();
}
