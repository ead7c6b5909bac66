#pragma once

#include "engine/base/Object.h"

#include <climits>
#include <unordered_map>
#include <vector>

namespace engine {

// A timer callback: a member function of an Object taking the elapsed time.
using SelSchedule = void (Object::*)(float);
#define schedule_selector(SELECTOR) static_cast<::engine::SelSchedule>(&SELECTOR)

// A repeat count that never runs out.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;
// The priority of the engine's own updates (the action manager), which run
// before every other update.
inline constexpr int kPrioritySystem = INT_MIN;
inline constexpr int kPriorityNonSystemMin = INT_MIN + 1;

// Drives timed callbacks. A tick scales dt by the time scale, then calls
// the update entries in ascending priority (insertion order among equal
// priorities), then the timers in the order they were scheduled.
//
// A timer with interval 0 fires every tick with the tick's dt. A timer with
// an interval fires once per elapsed interval (catching up on intervals
// missed within a long tick), each call passing the interval, and keeps the
// remainder. A delay postpones the first call, which passes the delay.
// Repeat n means n + 1 calls (repeat 0 fires once), kRepeatForever never
// stops.
//
// Targets are retained while they have something scheduled. Entries may be
// scheduled, unscheduled, paused or resumed from inside a callback: an
// unscheduled entry is not called again, an entry scheduled during a tick
// is first called on the next tick.
class Scheduler : public Object {
public:
    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float scale) { m_fTimeScale = scale; }

    // Schedules sel on target; scheduling it again only changes its interval
    // (and restarts nothing). The paused flag applies to a target that has
    // nothing scheduled yet; a known target keeps its state.
    void scheduleSelector(SelSchedule selector, Object* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SelSchedule selector, Object* target, float interval, bool paused);
    // Calls target->update(dt) every tick. A target has at most one update
    // entry; scheduling it again is ignored.
    void scheduleUpdateForTarget(Object* target, int priority, bool paused);

    void unscheduleSelector(SelSchedule selector, Object* target);
    void unscheduleUpdateForTarget(Object* target);
    void unscheduleAllForTarget(Object* target);
    // Every entry, including the system ones.
    void unscheduleAll();
    // Every timer, and every update entry whose priority is at least
    // minPriority.
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(SelSchedule selector, Object* target) const;
    bool isUpdateScheduled(Object* target) const;

    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;
    // Pauses every target that has an entry of at least minPriority (timers
    // count as priority 0) and answers them; resumeTargets undoes it.
    std::vector<Object*> pauseAllTargetsWithMinPriority(int minPriority);
    std::vector<Object*> pauseAllTargets() { return pauseAllTargetsWithMinPriority(kPrioritySystem); }
    void resumeTargets(const std::vector<Object*>& targets);

    // One tick.
    void update(float dt) override;

private:
    static constexpr int kNoUpdate = -1;
    // How many update entries ahead of the one called the memory is asked
    // for the target.
    static constexpr std::size_t kPrefetchAhead = 6;

    struct Timer;
    struct TargetState {
        unsigned entries = 0;        // timers and update entries of the target
        Timer* timers = nullptr;     // its timers not removed, newest first
        int updateIndex = kNoUpdate; // its update entry, in m_updates or m_pendingUpdates
        bool updatePending = false;  // the entry is in m_pendingUpdates
        bool paused = false;
    };
    // Kept by value, so that a tick walks one array. The paused flag is a
    // copy of the target's, kept in step by setPaused. A removed entry
    // keeps its target (retained) until the tick ends; outside a tick the
    // target is released at once and the entry stays as a hole (null
    // target) until the next compaction.
    struct UpdateEntry {
        Object* target = nullptr;
        TargetState* state = nullptr;
        int priority = 0;
        bool paused = false;
        bool removed = false;
    };
    // Entries scheduled during a tick wait in the pending lists until the
    // tick ends.
    struct Timer {
        Object* target = nullptr;
        TargetState* state = nullptr;
        SelSchedule selector = nullptr;
        float interval = 0;
        float delay = 0;
        float elapsed = 0;
        unsigned repeat = kRepeatForever;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        // The target's other timers (TargetState::timers).
        Timer* previousOfTarget = nullptr;
        Timer* nextOfTarget = nullptr;
    };

    TargetState* stateFor(Object* target);
    const TargetState* stateFor(Object* target) const;
    // Counts one more entry of the target (retaining it on the first).
    TargetState* addTargetEntry(Object* target, bool paused);
    // Counts one entry less (releasing the target on the last).
    void removeTargetEntry(Object* target);
    void setPaused(TargetState* state, bool paused);
    void removeTimer(Timer* timer);
    // Marks the timer removed and takes it off its target's list.
    void markRemoved(Timer* timer);
    void removeUpdate(UpdateEntry& entry);
    void runTimer(Timer* timer, float dt);
    void fireTimer(Timer* timer, float dt);
    // After the outermost tick: deletes removed entries, merges pending ones.
    void purgeRemoved();
    // Through the target's own timers, so that it costs what the target
    // has scheduled, not what the scheduler holds.
    Timer* findTimer(SelSchedule selector, Object* target) const;
    UpdateEntry* findUpdate(Object* target);
    const UpdateEntry* findUpdate(Object* target) const;

    void insertUpdate(const UpdateEntry& entry);
    // Drops the holes and removed entries, answering the targets of the
    // removed ones (still retained); renumbers the rest.
    std::vector<Object*> compactUpdates();
    // Points the states of the entries from index first on at them.
    void renumberUpdates(std::size_t first);
    void deleteTimer(Timer* timer);

    float m_fTimeScale = 1.0f;
    int m_nUpdateDepth = 0;     // ticks (and bulk removals) in progress
    bool m_bNeedsPurge = false; // removals or additions wait for the end of the tick
    std::size_t m_nUpdateHoles = 0;
    std::size_t m_nTimerHoles = 0;      // removed timers left in m_timers outside a tick
    std::vector<UpdateEntry> m_updates; // sorted by priority, stable
    std::vector<Timer*> m_timers;       // scheduling order
    std::vector<UpdateEntry> m_pendingUpdates;
    std::vector<Timer*> m_pendingTimers;
    std::unordered_map<Object*, TargetState> m_targets;
};

} // namespace engine
