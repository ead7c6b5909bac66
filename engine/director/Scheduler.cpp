/*
 * Calls update on targets in ascending priority, then fires selector timers in list order. Both
 * kinds of entry share one TargetState per target, which holds the pause flag, the head of the
 * target's timer chain and the index of its update entry. The target is retained once, from its
 * first entry to its last. While m_nUpdateDepth is above zero, additions go to pending lists and
 * removals only mark; purgeRemoved merges and frees when the depth returns to zero. Outside a
 * tick, removals leave holes that are swept in batches.
 */
#include "engine/director/Scheduler.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

// --- targets ---

Scheduler::TargetState* Scheduler::stateFor(Object* target) {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : &it->second;
}

const Scheduler::TargetState* Scheduler::stateFor(Object* target) const {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : &it->second;
}

// Counts one more timer or update entry for the target. The paused argument matters only for the
// first entry; later ones take on the state the target already has.
Scheduler::TargetState* Scheduler::addTargetEntry(Object* target, bool paused) {
    auto [it, created] = m_targets.try_emplace(target);
    if (created) {
        target->retain();
        it->second.paused = paused;
    }
    ++it->second.entries;
    // Map nodes never move, so entries may keep this pointer while they live.
    return &it->second;
}

void Scheduler::removeTargetEntry(Object* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // With a timer and an update entry the count is 2: the first removal leaves 1, the second
    // erases the state. The map node goes before the release, because a destructor run by it may
    // call back into the scheduler.
    if (--it->second.entries == 0) {
        m_targets.erase(it);
        target->release();
    }
}

void Scheduler::setPaused(TargetState* state, bool paused) {
    state->paused = paused;
    // Timers read the flag through the state, but an update entry carries its own copy, which has
    // to follow. The index refers to the pending list or the main list, depending on
    // updatePending.
    if (state->updateIndex == kNoUpdate) return;
    auto& list = state->updatePending ? m_pendingUpdates : m_updates;
    list[static_cast<std::size_t>(state->updateIndex)].paused = paused;
}

// --- scheduling ---

void Scheduler::scheduleSelector(SelSchedule selector, Object* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleSelector(SelSchedule selector, Object* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (Timer* existing = findTimer(selector, target)) {
        // Scheduling the same selector again changes only the interval; repeat, delay, elapsed
        // time and pause state stay as they were.
        existing->interval = interval;
        return;
    }
    auto* timer = new Timer();
    timer->target = target;
    timer->selector = selector;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->state = addTargetEntry(target, paused);
    // The chain links running and pending timers alike, so findTimer also sees a timer added
    // earlier in the same tick.
    timer->nextOfTarget = timer->state->timers;
    if (timer->nextOfTarget) timer->nextOfTarget->previousOfTarget = timer;
    timer->state->timers = timer;
    if (m_nUpdateDepth > 0) {
        // The timer loop in update reads the list size at each step, so a timer appended to
        // m_timers here would already run in this tick. The purge flag is needed for additions
        // too, as purgeRemoved does the merging.
        m_pendingTimers.push_back(timer);
        m_bNeedsPurge = true;
    } else
        m_timers.push_back(timer);
}

void Scheduler::scheduleUpdateForTarget(Object* target, int priority, bool paused) {
    if (!target) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    // An entry removed during this tick is still there, and comes back.
    if (UpdateEntry* existing = findUpdate(target)) {
        // The entry keeps its place, priority and pause state; the arguments of this call are not
        // applied.
        existing->removed = false;
        return;
    }
    TargetState* state = addTargetEntry(target, paused);
    // Copies the pause flag from the state, not the argument, since the target may already have
    // had a state.
    const UpdateEntry entry{target, state, priority, state->paused, false};
    if (m_nUpdateDepth > 0) {
        state->updateIndex = static_cast<int>(m_pendingUpdates.size());
        state->updatePending = true;
        m_pendingUpdates.push_back(entry);
        m_bNeedsPurge = true;
    } else
        insertUpdate(entry);
}

void Scheduler::insertUpdate(const UpdateEntry& entry) {
    // Holes keep their priority, so the order stays sorted.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry.priority,
                               [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    // A new entry goes behind those of equal priority: with 0, 0, 5 a new 0 lands at index 2, and
    // the 5 moves to index 3 and is renumbered.
    const auto index = static_cast<std::size_t>(at - m_updates.begin());
    m_updates.insert(at, entry);
    renumberUpdates(index);
}

void Scheduler::renumberUpdates(std::size_t first) {
    for (std::size_t i = first; i < m_updates.size(); ++i) {
        UpdateEntry& entry = m_updates[i];
        // A hole has no state to write to.
        if (!entry.target) continue;
        entry.state->updateIndex = static_cast<int>(i);
        entry.state->updatePending = false;
    }
}

// Squeezes out removed entries and returns the targets of those that were only marked. The caller
// must pass each one to removeTargetEntry once the lists are settled. For example A, marked B,
// hole, C becomes A, C and returns B.
std::vector<Object*> Scheduler::compactUpdates() {
    std::vector<Object*> removedTargets;
    std::size_t kept = 0;
    for (UpdateEntry& entry : m_updates) {
        if (!entry.removed) {
            m_updates[kept++] = entry;
            continue;
        }
        if (!entry.target) continue; // a hole, its target already released
        // The state outlives the entry if the target still has timers, so it must not keep an
        // index that another entry will take over.
        entry.state->updateIndex = kNoUpdate;
        removedTargets.push_back(entry.target);
    }
    m_updates.resize(kept);
    m_nUpdateHoles = 0;
    renumberUpdates(0);
    return removedTargets;
}

// --- unscheduling ---

void Scheduler::deleteTimer(Timer* timer) {
    Object* target = timer->target;
    delete timer;
    // A hole has no target left; its count was given back when it was removed.
    if (target) removeTargetEntry(target);
}

// Unlinks the timer at once, so scheduling the selector again in the same tick creates a new
// timer. The object itself stays allocated, because the running loop may still be using it.
void Scheduler::markRemoved(Timer* timer) {
    if (timer->removed) return;
    timer->removed = true;
    if (timer->previousOfTarget)
        timer->previousOfTarget->nextOfTarget = timer->nextOfTarget;
    else
        timer->state->timers = timer->nextOfTarget;
    if (timer->nextOfTarget) timer->nextOfTarget->previousOfTarget = timer->previousOfTarget;
    timer->previousOfTarget = timer->nextOfTarget = nullptr;
}

// Expects a timer that is not yet removed; outside a tick a second call would count the same hole
// twice.
void Scheduler::removeTimer(Timer* timer) {
    markRemoved(timer);
    if (m_nUpdateDepth > 0) {
        m_bNeedsPurge = true;
        return;
    }
    // Outside a tick the timer becomes a hole (its target released at
    // once); holes are dropped once they are half the list, so that
    // removing many timers stays linear.
    Object* target = timer->target;
    // Cleared before the count is given back, as that may destroy both the state and the target.
    timer->target = nullptr;
    timer->state = nullptr;
    removeTargetEntry(target);
    // With 5 timers in the list, two holes stay (4 > 5 fails) and the third triggers the sweep (6
    // > 5). The partition keeps the rejected pointers intact at the tail, where they can still be
    // deleted.
    if (++m_nTimerHoles * 2 > m_timers.size()) {
        auto kept = std::stable_partition(m_timers.begin(), m_timers.end(),
                                          [](const Timer* t) { return t->target != nullptr; });
        for (auto it = kept; it != m_timers.end(); ++it)
            delete *it;
        m_timers.erase(kept, m_timers.end());
        m_nTimerHoles = 0;
    }
}

void Scheduler::removeUpdate(UpdateEntry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    if (m_nUpdateDepth > 0) {
        m_bNeedsPurge = true;
        return;
    }
    // Outside a tick the entry becomes a hole; holes are dropped once they
    // are half the list, so that removing many entries stays linear.
    Object* target = entry.target;
    entry.state->updateIndex = kNoUpdate;
    entry.target = nullptr;
    entry.state = nullptr;
    if (++m_nUpdateHoles * 2 > m_updates.size()) {
        for (Object* removed : compactUpdates())
            removeTargetEntry(removed);
    }
    // compactUpdates skips holes, so this target is not in its result and is given back just once,
    // here. The local copy is needed because the entry reference may no longer be valid after the
    // sweep.
    removeTargetEntry(target);
}

void Scheduler::unscheduleSelector(SelSchedule selector, Object* target) {
    if (Timer* timer = findTimer(selector, target)) removeTimer(timer);
}

void Scheduler::unscheduleUpdateForTarget(Object* target) {
    if (UpdateEntry* entry = findUpdate(target)) removeUpdate(*entry);
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (!target || !stateFor(target)) return;
    // The scheduler holds the target, so this reference is safe; it keeps
    // the target's destructor (which may unschedule others) from running
    // while the copy of the list is walked.
    target->retain();
    // Copied because removeTimer unlinks each timer, which would end a walk along the chain after
    // the first one.
    std::vector<Timer*> timers;
    for (Timer* timer = stateFor(target)->timers; timer; timer = timer->nextOfTarget)
        timers.push_back(timer);
    for (Timer* timer : timers)
        removeTimer(timer);
    // If the target had only timers its state is already gone, and this does nothing.
    unscheduleUpdateForTarget(target);
    target->release();
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kPrioritySystem);
}

// Timers carry no priority and are removed whatever minPriority is; the limit applies to update
// entries only.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Removes as a tick does, so that no target is released (and no
    // destructor calls back) before the lists are settled.
    ++m_nUpdateDepth;
    for (Timer* timer : m_timers) {
        if (!timer->removed) removeTimer(timer);
    }
    for (Timer* timer : m_pendingTimers)
        markRemoved(timer);
    for (UpdateEntry& entry : m_updates) {
        if (!entry.removed && entry.priority >= minPriority) removeUpdate(entry);
    }
    for (UpdateEntry& entry : m_pendingUpdates) {
        if (entry.priority >= minPriority) entry.removed = true;
    }
    m_bNeedsPurge = true;
    // When called from inside a tick the depth stays above zero here, and the purge waits for the
    // outer update to finish.
    if (--m_nUpdateDepth == 0) purgeRemoved();
}

// --- queries ---

Scheduler::Timer* Scheduler::findTimer(SelSchedule selector, Object* target) const {
    const TargetState* state = stateFor(target);
    for (Timer* timer = state ? state->timers : nullptr; timer; timer = timer->nextOfTarget) {
        if (timer->selector == selector) return timer;
    }
    return nullptr;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(Object* target) {
    // An entry removed during the tick is found too, so that scheduling
    // again revives it.
    TargetState* state = stateFor(target);
    if (!state || state->updateIndex == kNoUpdate) return nullptr;
    auto& list = state->updatePending ? m_pendingUpdates : m_updates;
    // Points into a vector, so it is valid only until that list next changes.
    return &list[static_cast<std::size_t>(state->updateIndex)];
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(Object* target) const {
    return const_cast<Scheduler*>(this)->findUpdate(target);
}

bool Scheduler::isScheduled(SelSchedule selector, Object* target) const {
    return findTimer(selector, target) != nullptr;
}

bool Scheduler::isUpdateScheduled(Object* target) const {
    const UpdateEntry* entry = findUpdate(target);
    // findUpdate also returns entries marked during the tick, hence the second test.
    return entry && !entry->removed;
}

// --- pausing ---

void Scheduler::pauseTarget(Object* target) {
    if (TargetState* state = stateFor(target)) setPaused(state, true);
}

void Scheduler::resumeTarget(Object* target) {
    if (TargetState* state = stateFor(target)) setPaused(state, false);
}

bool Scheduler::isTargetPaused(Object* target) const {
    const TargetState* state = stateFor(target);
    return state && state->paused;
}

// Returns only the targets this call paused, so that resumeTargets leaves alone those paused
// before. The returned pointers are not retained.
std::vector<Object*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::vector<Object*> paused;
    auto pause = [&](Object* target) {
        TargetState* state = stateFor(target);
        // Also keeps the result free of duplicates: a target with an update entry and two timers
        // is listed once.
        if (!state || state->paused) return;
        setPaused(state, true);
        paused.push_back(target);
    };
    for (const auto* list : {&m_updates, &m_pendingUpdates}) {
        for (const UpdateEntry& entry : *list) {
            if (!entry.removed && entry.priority >= minPriority) pause(entry.target);
        }
    }
    // Timers count as priority 0: a minPriority of 1 leaves targets that have only timers running,
    // while 0 or below pauses them too.
    if (minPriority <= 0) {
        for (Timer* timer : m_timers)
            if (!timer->removed) pause(timer->target);
        for (Timer* timer : m_pendingTimers)
            if (!timer->removed) pause(timer->target);
    }
    return paused;
}

void Scheduler::resumeTargets(const std::vector<Object*>& targets) {
    // A target unscheduled in the meantime is passed over: the pointer serves only as a map key
    // and is not followed.
    for (Object* target : targets)
        resumeTarget(target);
}

// --- the tick ---

void Scheduler::update(float dt) {
    dt *= m_fTimeScale;
    // A counter and not a flag, because unscheduleAllWithMinPriority raises it as well and may be
    // called from a callback.
    ++m_nUpdateDepth;
    // The list keeps its place in memory during a tick: additions wait in
    // the pending list and removals only mark.
    const std::size_t count = m_updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) __builtin_prefetch(m_updates[i + kPrefetchAhead].target);
        const UpdateEntry& entry = m_updates[i];
        // Tested when the entry's turn comes, so a target removed or paused by an earlier one is
        // skipped within the same tick.
        if (entry.removed || entry.paused) continue;
        entry.target->update(dt);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* timer = m_timers[i];
        if (timer->removed || timer->state->paused) continue;
        runTimer(timer, dt);
    }
    if (--m_nUpdateDepth == 0) purgeRemoved();
}

void Scheduler::runTimer(Timer* timer, float dt) {
    // Without a delay or an interval the timer fires once per tick with the tick's own dt.
    if (!timer->useDelay && timer->interval <= 0.0f) {
        fireTimer(timer, dt);
        return;
    }
    timer->elapsed += dt;
    if (timer->useDelay) {
        if (timer->elapsed < timer->delay) return;
        // With delay 1, interval 0.5 and a tick of 2.2, the first call gets 1 and leaves 1.2; the
        // loop below then fires twice with 0.5 and keeps 0.2 for the next tick.
        timer->elapsed -= timer->delay;
        timer->useDelay = false;
        fireTimer(timer, timer->delay);
        if (timer->interval <= 0.0f) {
            timer->elapsed = 0;
            return;
        }
    }
    // Catch up on every interval that elapsed during this tick.
    while (!timer->removed && timer->interval > 0.0f && timer->elapsed >= timer->interval &&
           !timer->state->paused) {
        // The loop condition is read again after each call, since the callback may unschedule the
        // timer, change its interval or pause the target. Time left over at a pause stays in
        // elapsed and is caught up after resuming.
        timer->elapsed -= timer->interval;
        fireTimer(timer, timer->interval);
    }
}

void Scheduler::fireTimer(Timer* timer, float dt) {
    if (timer->removed) return;
    (timer->target->*timer->selector)(dt);
    ++timer->timesExecuted;
    // repeat counts the runs after the first: with repeat 2 the timer is removed after its third
    // call. Reading the timer here is valid even if the callback unscheduled it, because a removal
    // during a tick only marks.
    if (timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat && !timer->removed) {
        removeTimer(timer);
    }
}

void Scheduler::purgeRemoved() {
    if (!m_bNeedsPurge) return;
    m_bNeedsPurge = false;
    // Releasing may drop the last reference of a target whose destructor
    // unschedules; settle the lists first.
    std::vector<Timer*> deadTimers;
    auto split = [&deadTimers](std::vector<Timer*>& list) {
        auto keep =
            std::stable_partition(list.begin(), list.end(), [](const Timer* t) { return !t->removed; });
        deadTimers.insert(deadTimers.end(), keep, list.end());
        list.erase(keep, list.end());
    };
    split(m_timers);
    split(m_pendingTimers);
    // Holes carry the removed mark too, so the split above has taken them out along with the
    // timers marked in this tick.
    m_nTimerHoles = 0;
    std::vector<Object*> deadTargets = compactUpdates();

    std::vector<Timer*> pendingTimers;
    pendingTimers.swap(m_pendingTimers);
    // Pending timers join at the end, which keeps the firing order equal to the order of
    // scheduling.
    m_timers.insert(m_timers.end(), pendingTimers.begin(), pendingTimers.end());
    std::vector<UpdateEntry> pendingUpdates;
    pendingUpdates.swap(m_pendingUpdates);
    for (const UpdateEntry& entry : pendingUpdates) {
        if (!entry.removed) {
            insertUpdate(entry);
            continue;
        }
        // Scheduled and unscheduled within one tick: the entry never reached the main list, but
        // its count on the target must still be given back.
        entry.state->updateIndex = kNoUpdate;
        deadTargets.push_back(entry.target);
    }

    // From here on only local lists are walked, so a destructor run by a release may schedule or
    // unschedule freely. A target with a dead timer and a dead update entry appears in both lists
    // and gives back one count for each.
    for (Timer* timer : deadTimers)
        deleteTimer(timer);
    for (Object* target : deadTargets)
        removeTargetEntry(target);
}

} // namespace engine
