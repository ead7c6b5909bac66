/*
 * Steps actions target by target, through entries kept in a list for the order and in a hash map
 * for lookups by node. While update runs, m_bUpdating holds back compaction and releases: removed
 * actions leave null slots, and their releases wait in m_removedDuringUpdate. After the loop the
 * flag falls, the holes are closed, entries left empty give up their targets, and last the removed
 * actions are released. Outside an update a removal tidies its entry at once.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/actions/IntervalAction.h"
#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionList::~ActionList() {
    if (m_data != m_inline) delete[] m_data;
}

std::size_t ActionManager::ActionList::indexOf(const Action* action) const {
    for (std::size_t i = 0; i < m_size; ++i) {
        // operator[] masks off the done-test bit, so an action matches whether or not its slot
        // carries the flag.
        if ((*this)[i] == action) return i;
    }
    return m_size;
}

void ActionManager::ActionList::push_back(Action* action, bool directDoneTest) {
    // The fourth action moves the three inline slots to a heap block of 6, the seventh to one of
    // 12.
    if (m_size == m_capacity) {
        auto* grown = new Slot[m_capacity * 2];
        std::copy(m_data, m_data + m_size, grown);
        if (m_data != m_inline) delete[] m_data;
        m_data = grown;
        m_capacity *= 2;
    }
    // Actions are aligned, so the low bit is free.
    m_data[m_size++] = reinterpret_cast<Slot>(action) | (directDoneTest ? kDirectDoneTest : 0);
}

void ActionManager::ActionList::removeNulls() {
    m_size = static_cast<uint32_t>(std::remove(m_data, m_data + m_size, Slot{0}) - m_data);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::newEntry() {
    if (!m_freeEntries.empty()) {
        TargetEntry* entry = m_freeEntries.back();
        m_freeEntries.pop_back();
        return entry;
    }
    // The counter starts at a full chunk, so the first call makes one. Chunks never move when
    // m_chunks grows, which keeps the entry pointers in the list and the map valid.
    if (m_usedInLastChunk == kEntriesPerChunk) {
        m_chunks.push_back(std::make_unique<TargetEntry[]>(kEntriesPerChunk));
        m_usedInLastChunk = 0;
    }
    return &m_chunks.back()[m_usedInLastChunk++];
}

void ActionManager::recycleEntry(TargetEntry* entry) {
    entry->target = nullptr;
    // This only sets the size to 0: a list that has grown keeps its heap block for the entry's
    // next target.
    entry->actions.clear();
    entry->firstAdded = kNoneAdded;
    entry->paused = false;
    m_freeEntries.push_back(entry);
}

ActionManager::TargetEntry* ActionManager::findEntry(Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT(action != nullptr, "action must not be null");
    ENGINE_ASSERT(target != nullptr, "target must not be null");
    if (!action || !target) return;

    TargetEntry* entry = findEntry(target);
    if (!entry) {
        entry = newEntry();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        m_entries.push_back(entry);
        m_byTarget.emplace(target, entry);
    } else if (entry->actions.indexOf(action) != entry->actions.size()) {
        // A cleared slot no longer matches, so an action removed earlier in the same update can be
        // added again without ending up here.
        ENGINE_ASSERT(false, "action already running");
        return;
    }
    // Only the first addition sets the mark. If a target with 3 actions gets two more during an
    // update, firstAdded stays 3 and stepEntry stops before slot 3; a new entry gets 0 and is not
    // stepped at all.
    if (m_bUpdating && entry->firstAdded == kNoneAdded) {
        entry->firstAdded = static_cast<uint32_t>(entry->actions.size());
        m_addedTo.push_back(entry);
    }
    action->retain();
    // The cast and the question are settled once here, so that stepping needs only the bit in the
    // slot.
    auto* interval = dynamic_cast<IntervalAction*>(action);
    entry->actions.push_back(action, interval && interval->keepsOwnDoneTest());
    // Comes last, when the slot and the count are in place and entry is no longer needed, because
    // a start may itself add or remove actions.
    action->startWithTarget(target);
}

void ActionManager::releaseLater(Action* action) {
    if (m_bUpdating) {
        m_removedDuringUpdate.push_back(action);
    } else {
        action->release();
    }
}

void ActionManager::clearSlot(TargetEntry* entry, std::size_t index) {
    Action* action = entry->actions[index];
    if (!action) return;
    // The slot is emptied before the release, so a destructor that calls back does not find the
    // action here.
    entry->actions.reset(index);
    m_bHasHoles = true;
    releaseLater(action);
}

void ActionManager::tidy(TargetEntry* entry) {
    if (m_bUpdating) return;
    entry->actions.removeNulls();
    if (!entry->actions.empty()) return;
    // The entry stays in the list, without a target, until enough others
    // join it, so that removing many targets stays linear.
    Node* target = entry->target;
    m_byTarget.erase(target);
    entry->target = nullptr;
    // The sweep waits until more than half of the list is dead: of 10 entries the fifth dead one
    // leaves it alone (10 > 10 fails), the sixth starts it (12 > 10).
    if (++m_nDeadEntries * 2 > m_entries.size()) dropDeadEntries();
    // This may destroy the node and run its destructor, so it waits until the map and the list
    // have let go of it.
    target->release();
}

void ActionManager::dropDeadEntries() {
    std::size_t kept = 0;
    for (TargetEntry* entry : m_entries) {
        if (entry->target)
            m_entries[kept++] = entry;
        else
            recycleEntry(entry);
    }
    m_entries.resize(kept);
    m_nDeadEntries = 0;
}

void ActionManager::tidyAll() {
    // Without a cleared slot since the last sweep there is nothing to close, and the walk over all
    // targets is saved.
    if (m_bUpdating || !m_bHasHoles) return;
    m_bHasHoles = false;
    std::vector<TargetEntry*> gone;
    std::size_t kept = 0;
    for (TargetEntry* entry : m_entries) {
        if (!entry->target) {
            recycleEntry(entry);
            continue;
        }
        entry->actions.removeNulls();
        if (entry->actions.empty()) {
            m_byTarget.erase(entry->target);
            // The target's release waits in gone until the list is whole again, since it could
            // call back while entries are still being moved.
            gone.push_back(entry);
        } else {
            m_entries[kept++] = entry;
        }
    }
    m_entries.resize(kept);
    m_nDeadEntries = 0;
    deleteEntries(gone);
}

void ActionManager::deleteEntries(std::vector<TargetEntry*>& entries) {
    // The structures no longer know these entries, so whatever the target
    // releases run into (even calls back into this manager) is safe.
    for (TargetEntry* entry : entries) {
        // Read first, because recycling the entry sets its target to null.
        Node* target = entry->target;
        recycleEntry(entry);
        target->release();
    }
    entries.clear();
}

void ActionManager::removeAllActions() {
    // Works on a copy, since each removal may compact m_entries. A target whose entry has gone
    // meanwhile is only looked up by its address and skipped.
    std::vector<Node*> targets;
    targets.reserve(m_entries.size());
    for (TargetEntry* entry : m_entries) {
        if (entry->target) targets.push_back(entry->target);
    }
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    // Release after the slots are empty: an action's destructor may come
    // back here.
    std::vector<Action*> removed;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (Action* action = entry->actions[i]) {
            entry->actions.reset(i);
            removed.push_back(action);
        }
    }
    m_bHasHoles = true;
    // This may recycle the entry and release the target, so neither is used afterwards.
    tidy(entry);
    for (Action* action : removed)
        releaseLater(action);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target is the key because stop sets the current one to null.
    TargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry) return;
    const std::size_t index = entry->actions.indexOf(action);
    if (index == entry->actions.size()) return;
    // The extra count keeps the action alive until tidy is through. Otherwise clearSlot could
    // destroy it while entry is still in use, and a destructor that calls back could recycle that
    // entry.
    action->retain();
    clearSlot(entry, index);
    tidy(entry);
    action->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "invalid tag");
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        Action* action = entry->actions[i];
        if (action && action->getTag() == tag) {
            action->retain();
            clearSlot(entry, i);
            tidy(entry);
            action->release();
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "invalid tag");
    if (TargetEntry* entry = findEntry(target)) {
        for (std::size_t i = 0; i < entry->actions.size(); ++i) {
            Action* action = entry->actions[i];
            if (action && action->getTag() == tag) return action;
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return 0;
    unsigned count = 0;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]) ++count;
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = findEntry(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) {
    TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

// Targets that were paused already are left out, so resuming the answer does not wake them. The
// nodes are not retained for the caller.
std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> paused;
    for (TargetEntry* entry : m_entries) {
        if (entry->target && !entry->paused) {
            entry->paused = true;
            paused.push_back(entry->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* target : targets)
        resumeTarget(target);
}

inline void ActionManager::prefetchEntry(const TargetEntry* entry) {
    // The first two lines of an action hold what a step reads; the target
    // is reached through its virtual setters.
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        const char* action = reinterpret_cast<const char*>(entry->actions[i]);
        if (!action) continue;
        __builtin_prefetch(action);
        __builtin_prefetch(action + 64);
    }
    __builtin_prefetch(entry->target);
}

inline void ActionManager::stepEntry(TargetEntry* entry, float dt) {
    // Actions added during this update wait for the next one. Steps may
    // add actions, which can move the slots: read them afresh each time.
    const std::size_t count = std::min<std::size_t>(entry->actions.size(), entry->firstAdded);
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = entry->actions[i];
        if (!action) continue;
        // Read before the step, which may remove the action and so wipe the bit with the slot.
        const bool directDoneTest = entry->actions.hasDirectDoneTest(i);
        action->step(dt);
        // An action removed meanwhile is still alive (its release waits for
        // the end of the update).
        const bool done =
            directDoneTest ? static_cast<IntervalAction*>(action)->hasRunItsCourse() : action->isDone();
        if (done) finishAction(entry, i, action);
    }
}

void ActionManager::finishAction(TargetEntry* entry, std::size_t index, Action* action) {
    // If the step took the action out itself, it counts as removed and gets no stop. The slot is
    // compared again after stop, which may remove the action too.
    if (entry->actions[index] != action) return;
    action->stop();
    if (entry->actions[index] == action) clearSlot(entry, index);
}

void ActionManager::update(float dt) {
    // A step that calls update again changes nothing.
    if (m_bUpdating) return;
    m_bUpdating = true;
    // Targets that get their first action during this update wait too.
    // Entries are only appended during an update, so indices stay valid.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // With 10 targets, the first asks for the seventh and the fourth for the last; after that
        // there is nothing left to ask for.
        if (i + kPrefetchAhead < count) prefetchEntry(m_entries[i + kPrefetchAhead]);
        TargetEntry* entry = m_entries[i];
        // The flag is read when the target's turn comes, so a step can still pause a target
        // further down the list.
        if (!entry->paused) stepEntry(entry, dt);
    }
    m_bUpdating = false;
    for (TargetEntry* entry : m_addedTo)
        entry->firstAdded = kNoneAdded;
    // The marks are slot indices, so they are cleared before tidyAll moves slots and recycles
    // entries.
    m_addedTo.clear();
    tidyAll();
    if (!m_removedDuringUpdate.empty()) {
        std::vector<Action*> removed;
        // Swapped out because a release may call back, and a nested update would add to the member
        // during the loop.
        removed.swap(m_removedDuringUpdate);
        for (Action* action : removed)
            action->release();
    }
}

} // namespace engine
