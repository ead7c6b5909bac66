// Scheduling 10,000 timers (5,000 targets, two selectors each) and then
// unscheduling them in a shuffled order, through the scheduler, against a
// plain hash map keyed by (target, selector) holding the same entries.
// Rounds alternate and the fastest of each side counts.
#include "bench/BenchGoals.h"

#include "engine/director/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTargets = 5000;
constexpr int kTimers = 2 * kTargets;
constexpr int kRounds = 25;

// The two methods give each target two distinct selectors. main never advances the scheduler, so
// the benchmark measures the bookkeeping and not the callbacks.
struct Ticker : engine::Object {
    void tick(float dt) { elapsed += dt; }
    void tock(float dt) { elapsed -= dt; }
    float elapsed = 0;
};

struct Timed {
    Ticker* target;
    engine::SelSchedule selector;
    float interval;
};

// What the scheduler keeps of a timer.
struct PlainTimer {
    Ticker* target;
    engine::SelSchedule selector;
    float interval, delay, elapsed;
    unsigned repeat, timesExecuted;
};
struct Key {
    const engine::Object* target;
    engine::SelSchedule selector;
    bool operator==(const Key& o) const { return target == o.target && selector == o.selector; }
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t bits[2] = {};
        // A pointer to member has no std::hash, so its bytes are hashed instead. Its size depends
        // on the platform: the minimum keeps the copy inside both objects, and the zeroed array
        // gives a shorter pointer defined upper bytes.
        std::memcpy(bits, &k.selector, std::min(sizeof bits, sizeof k.selector));
        return std::hash<const void*>()(k.target) ^ (bits[0] * 0x9E3779B97F4A7C15ull) ^ bits[1];
    }
};

} // namespace

int main() {
    // The vector gets its full size at once and must not grow later, because the entries below
    // keep the addresses of its elements.
    std::vector<Ticker> tickers(kTargets);
    std::vector<Timed> timed;
    for (Ticker& t : tickers) {
        timed.push_back({&t, schedule_selector(Ticker::tick), 0.5f});
        timed.push_back({&t, schedule_selector(Ticker::tock), 0.25f});
    }
    std::vector<Timed> shuffled = timed;
    // The fixed seed repeats the same order from run to run, and both sides remove their entries
    // in this one order.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(99));

    engine::Scheduler scheduler;
    bool ok = true;
    // Every timer added here is also removed, so the next round starts from an empty scheduler
    // again. The two lookups check one entry from the middle (index 5000, the tick of target 2500)
    // and one after removal.
    auto runScheduler = [&] {
        for (const Timed& t : timed)
            scheduler.scheduleSelector(t.selector, t.target, t.interval, engine::kRepeatForever, 0, false);
        ok = ok && scheduler.isScheduled(timed[kTimers / 2].selector, timed[kTimers / 2].target);
        for (const Timed& t : shuffled)
            scheduler.unscheduleSelector(t.selector, t.target);
        ok = ok && !scheduler.isScheduled(timed[0].selector, timed[0].target);
    };
    // The map outlives the rounds, and erasing does not shrink its bucket array, so rounds after
    // the first need not grow it again.
    std::unordered_map<Key, PlainTimer, KeyHash> plain;
    auto runPlain = [&] {
        for (const Timed& t : timed) {
            // Each entry holds its target once, and the release after the erase gives that back.
            // An entry that was not found would skip its release and show up in the retain count
            // check at the end.
            t.target->retain();
            plain.try_emplace(Key{t.target, t.selector},
                              PlainTimer{t.target, t.selector, t.interval, 0, 0, engine::kRepeatForever, 0});
        }
        ok = ok && plain.size() == kTimers;
        for (const Timed& t : shuffled) {
            auto it = plain.find(Key{t.target, t.selector});
            if (it == plain.end()) continue;
            plain.erase(it);
            t.target->release();
        }
        ok = ok && plain.empty();
    };
    double schedulerTime = 1e9, plainTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        schedulerTime = std::min(schedulerTime, benchSeconds(runScheduler));
        plainTime = std::min(plainTime, benchSeconds(runPlain));
    }

    BenchGoals goals;
    if (!ok) goals.fail("timers went missing");
    // The tickers are elements of the vector and not heap objects of their own, so retains and
    // releases must balance exactly, back to the count of 1 they began with.
    for (const Ticker& t : tickers)
        if (t.retainCount() != 1) goals.fail("a target is still held");
    std::printf("scheduler: %d timers scheduled and unscheduled in %.3f ms (%.0f ns per timer)\n", kTimers,
                schedulerTime * 1e3, schedulerTime / kTimers * 1e9);
    std::printf("plain hash map of the same entries: %.3f ms (%.0f ns per timer)\n", plainTime * 1e3,
                plainTime / kTimers * 1e9);
    // The goal is a ratio of the two fastest rounds: if the map takes 1 ms, the scheduler may take
    // 2 ms.
    goals.atMost("timers", schedulerTime / plainTime, 2);
    return goals.exitCode();
}
