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
    if (--it->second.entries == 0) {
        m_targets.erase(it);
        target->release();
    }
}

// --- scheduling ---

void Scheduler::scheduleSelector(SelSchedule selector, Object* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleSelector(SelSchedule selector, Object* target, float interval, unsigned repeat, float delay,
                                 bool paused) {
    if (!selector || !target) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (Timer* existing = findTimer(selector, target)) {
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
    if (m_nUpdateDepth > 0) {
        m_pendingTimers.push_back(timer);
        m_bNeedsPurge = true;
    }
    else m_timers.push_back(timer);
}

void Scheduler::scheduleUpdateForTarget(Object* target, int priority, bool paused) {
    if (!target) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (UpdateEntry* existing = findUpdate(target)) {
        existing->removed = false;
        return;
    }
    auto* entry = new UpdateEntry();
    entry->target = target;
    entry->priority = priority;
    entry->state = addTargetEntry(target, paused);
    if (m_nUpdateDepth > 0) {
        m_pendingUpdates.push_back(entry);
        m_bNeedsPurge = true;
    }
    else insertUpdate(entry);
}

void Scheduler::insertUpdate(UpdateEntry* entry) {
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry->priority,
                               [](int priority, const UpdateEntry* e) { return priority < e->priority; });
    m_updates.insert(at, entry);
}

// --- unscheduling ---

void Scheduler::deleteTimer(Timer* timer) {
    Object* target = timer->target;
    delete timer;
    removeTargetEntry(target);
}

void Scheduler::deleteUpdate(UpdateEntry* entry) {
    Object* target = entry->target;
    delete entry;
    removeTargetEntry(target);
}

void Scheduler::removeTimer(Timer* timer) {
    timer->removed = true;
    if (m_nUpdateDepth > 0) {
        m_bNeedsPurge = true;
        return;
    }
    m_timers.erase(std::find(m_timers.begin(), m_timers.end(), timer));
    deleteTimer(timer);
}

void Scheduler::removeUpdate(UpdateEntry* entry) {
    entry->removed = true;
    if (m_nUpdateDepth > 0) {
        m_bNeedsPurge = true;
        return;
    }
    m_updates.erase(std::find(m_updates.begin(), m_updates.end(), entry));
    deleteUpdate(entry);
}

void Scheduler::unscheduleSelector(SelSchedule selector, Object* target) {
    if (Timer* timer = findTimer(selector, target)) removeTimer(timer);
}

void Scheduler::unscheduleUpdateForTarget(Object* target) {
    if (UpdateEntry* entry = findUpdate(target)) removeUpdate(entry);
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (!target || !stateFor(target)) return;
    // Copies: removal outside a tick changes the lists.
    for (Timer* timer : std::vector<Timer*>(m_timers)) {
        if (timer->target == target && !timer->removed) removeTimer(timer);
    }
    for (Timer* timer : m_pendingTimers) {
        if (timer->target == target) timer->removed = true;
    }
    unscheduleUpdateForTarget(target);
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kPrioritySystem);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (Timer* timer : std::vector<Timer*>(m_timers)) {
        if (!timer->removed) removeTimer(timer);
    }
    for (Timer* timer : m_pendingTimers) timer->removed = true;
    for (UpdateEntry* entry : std::vector<UpdateEntry*>(m_updates)) {
        if (!entry->removed && entry->priority >= minPriority) removeUpdate(entry);
    }
    for (UpdateEntry* entry : m_pendingUpdates) {
        if (entry->priority >= minPriority) entry->removed = true;
    }
}

// --- queries ---

Scheduler::Timer* Scheduler::findTimer(SelSchedule selector, Object* target) const {
    for (const auto* list : {&m_timers, &m_pendingTimers}) {
        for (Timer* timer : *list) {
            if (!timer->removed && timer->target == target && timer->selector == selector) return timer;
        }
    }
    return nullptr;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(Object* target) const {
    // A removed entry is found too, so that scheduling again revives it.
    for (const auto* list : {&m_updates, &m_pendingUpdates}) {
        for (UpdateEntry* entry : *list) {
            if (entry->target == target) return entry;
        }
    }
    return nullptr;
}

bool Scheduler::isScheduled(SelSchedule selector, Object* target) const {
    return findTimer(selector, target) != nullptr;
}

bool Scheduler::isUpdateScheduled(Object* target) const {
    UpdateEntry* entry = findUpdate(target);
    return entry && !entry->removed;
}

// --- pausing ---

void Scheduler::pauseTarget(Object* target) {
    if (TargetState* state = stateFor(target)) state->paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    if (TargetState* state = stateFor(target)) state->paused = false;
}

bool Scheduler::isTargetPaused(Object* target) const {
    const TargetState* state = stateFor(target);
    return state && state->paused;
}

std::vector<Object*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::vector<Object*> paused;
    auto pause = [&](Object* target) {
        TargetState* state = stateFor(target);
        if (!state || state->paused) return;
        state->paused = true;
        paused.push_back(target);
    };
    for (UpdateEntry* entry : m_updates) {
        if (!entry->removed && entry->priority >= minPriority) pause(entry->target);
    }
    for (UpdateEntry* entry : m_pendingUpdates) {
        if (!entry->removed && entry->priority >= minPriority) pause(entry->target);
    }
    if (minPriority <= 0) {
        for (Timer* timer : m_timers) if (!timer->removed) pause(timer->target);
        for (Timer* timer : m_pendingTimers) if (!timer->removed) pause(timer->target);
    }
    return paused;
}

void Scheduler::resumeTargets(const std::vector<Object*>& targets) {
    for (Object* target : targets) resumeTarget(target);
}

// --- the tick ---

void Scheduler::update(float dt) {
    dt *= m_fTimeScale;
    ++m_nUpdateDepth;
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* entry = m_updates[i];
        if (entry->removed || entry->state->paused) continue;
        entry->target->update(dt);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* timer = m_timers[i];
        if (timer->removed || timer->state->paused) continue;
        runTimer(timer, dt);
    }
    if (--m_nUpdateDepth == 0) purgeRemoved();
}

void Scheduler::runTimer(Timer* timer, float dt) {
    if (!timer->useDelay && timer->interval <= 0.0f) {
        fireTimer(timer, dt);
        return;
    }
    timer->elapsed += dt;
    if (timer->useDelay) {
        if (timer->elapsed < timer->delay) return;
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
        timer->elapsed -= timer->interval;
        fireTimer(timer, timer->interval);
    }
}

void Scheduler::fireTimer(Timer* timer, float dt) {
    if (timer->removed) return;
    (timer->target->*timer->selector)(dt);
    ++timer->timesExecuted;
    if (timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat && !timer->removed) {
        removeTimer(timer);
    }
}

void Scheduler::purgeRemoved() {
    if (!m_bNeedsPurge) return;
    m_bNeedsPurge = false;
    // Deleting may release the last reference of a target whose destructor
    // unschedules; take the removed entries out of the lists first.
    std::vector<Timer*> deadTimers;
    std::vector<UpdateEntry*> deadUpdates;
    auto split = [](auto& list, auto& dead) {
        auto keep = std::stable_partition(list.begin(), list.end(), [](auto* e) { return !e->removed; });
        dead.insert(dead.end(), keep, list.end());
        list.erase(keep, list.end());
    };
    split(m_timers, deadTimers);
    split(m_pendingTimers, deadTimers);
    split(m_updates, deadUpdates);
    split(m_pendingUpdates, deadUpdates);

    std::vector<Timer*> pendingTimers;
    pendingTimers.swap(m_pendingTimers);
    m_timers.insert(m_timers.end(), pendingTimers.begin(), pendingTimers.end());
    std::vector<UpdateEntry*> pendingUpdates;
    pendingUpdates.swap(m_pendingUpdates);
    for (UpdateEntry* entry : pendingUpdates) insertUpdate(entry);

    for (Timer* timer : deadTimers) deleteTimer(timer);
    for (UpdateEntry* entry : deadUpdates) deleteUpdate(entry);
}

} // namespace engine
