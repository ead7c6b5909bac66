#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every node. Targets are retained while they have
// actions and are stepped in the order they first got one; each target's
// actions in the order they were added. Actions and targets may be added
// or removed from inside an action's step: removals take effect at once
// (a removed action is not stepped again), additions are stepped from the
// next update on. Removing an action releases it without calling its stop;
// stop is called when an action is done.
class ActionManager : public Object {
public:
    ActionManager();
    ~ActionManager() override;

    // Retains the action and starts it on the target. A paused flag counts
    // only for a target that has no actions yet.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);

    Action* getActionByTag(int tag, Node* target);
    unsigned numberOfRunningActionsInTarget(Node* target);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target);
    // Pauses every target that is running and answers them.
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    // Steps every action of every target that is not paused; done actions
    // are stopped and removed.
    void update(float dt) override;

private:
    static constexpr uint32_t kNoneAdded = UINT32_MAX;

    // The actions of one target, the first few stored inline so that a
    // step over the targets reads little other memory. Each slot keeps,
    // in the pointer's low bit, whether the action is an interval action
    // whose done test can be made without a virtual call.
    class ActionList {
    public:
        ActionList() = default;
        ~ActionList();
        ActionList(const ActionList&) = delete;
        ActionList& operator=(const ActionList&) = delete;

        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        // The action in slot i; null for a removed one.
        Action* operator[](std::size_t i) const { return actionOf(m_data[i]); }
        bool hasDirectDoneTest(std::size_t i) const { return (m_data[i] & kDirectDoneTest) != 0; }
        void reset(std::size_t i) { m_data[i] = 0; }
        // The slot of the action, size() when it has none.
        std::size_t indexOf(const Action* action) const;
        void push_back(Action* action, bool directDoneTest);
        // Drops the null slots, keeping the order of the rest.
        void removeNulls();
        void clear() { m_size = 0; }

    private:
        using Slot = std::uintptr_t;
        static constexpr Slot kDirectDoneTest = 1;
        static Action* actionOf(Slot slot) { return reinterpret_cast<Action*>(slot & ~kDirectDoneTest); }

        static constexpr uint32_t kInline = 3;
        Slot* m_data = m_inline;
        uint32_t m_size = 0;
        uint32_t m_capacity = kInline;
        Slot m_inline[kInline] = {};
    };

    // One cache line per target.
    struct alignas(64) TargetEntry {
        ActionList actions;               // retained; null slots were removed during an update
        Node* target = nullptr;           // retained
        uint32_t firstAdded = kNoneAdded; // first action added during the current update
        bool paused = false;
    };

    // Entries come from chunks and are reused, so that the entries of a
    // step lie close together in memory.
    TargetEntry* newEntry();
    void recycleEntry(TargetEntry* entry);

    TargetEntry* findEntry(Node* target) const;
    // Asks the memory for what stepping the entry will read.
    static void prefetchEntry(const TargetEntry* entry);
    void stepEntry(TargetEntry* entry, float dt);
    // Stops and drops a done action, unless a step took it out meanwhile.
    void finishAction(TargetEntry* entry, std::size_t index, Action* action);
    // Takes the action out of its slot and releases it; during an update
    // the release waits until the update ends, since the action may be on
    // the stack.
    void clearSlot(TargetEntry* entry, std::size_t index);
    void releaseLater(Action* action);
    // Outside an update: drops empty slots, and the entry with its target
    // reference when nothing is left.
    void tidy(TargetEntry* entry);
    void tidyAll();
    // Takes the entries left without a target out of the list.
    void dropDeadEntries();
    void deleteEntries(std::vector<TargetEntry*>& entries);

    static constexpr std::size_t kEntriesPerChunk = 256;
    // How many targets ahead of the one stepped the memory is asked for.
    static constexpr std::size_t kPrefetchAhead = 6;
    std::vector<std::unique_ptr<TargetEntry[]>> m_chunks;
    std::size_t m_usedInLastChunk = kEntriesPerChunk;
    std::vector<TargetEntry*> m_freeEntries;

    std::vector<TargetEntry*> m_entries; // first-action order; a null target marks a dead entry
    std::size_t m_nDeadEntries = 0;
    std::unordered_map<Node*, TargetEntry*> m_byTarget;
    std::vector<TargetEntry*> m_addedTo; // entries with firstAdded set
    std::vector<Action*> m_removedDuringUpdate;
    bool m_bUpdating = false;
    bool m_bHasHoles = false;
};

} // namespace engine
