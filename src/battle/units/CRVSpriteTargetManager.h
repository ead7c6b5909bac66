#pragma once

#include <cstddef>
#include <deque>
#include <map>

class CRVSpriteTargetList;

// The pool of target lists: an idle queue and the lists handed out (keyed
// by their serial number), each holding one reference.
class CRVSpriteTargetManager {
public:
    static CRVSpriteTargetManager* share();
    // cleanPool, then deletes the pool.
    static void purge();

    // A pooled, autoreleased list: back in the idle queue when its last
    // holder releases it.
    CRVSpriteTargetList* get();
    void giveBack(CRVSpriteTargetList* list);
    // Releases every idle list and the pool's reference to each used one.
    void cleanPool();

    size_t idleCount() const { return m_idle.size(); }
    size_t usedCount() const { return m_used.size(); }

private:
    CRVSpriteTargetManager() = default;
    void addToUsedSet(CRVSpriteTargetList* list);
    void removeFromUsedSet(CRVSpriteTargetList* list);
    void pushToIdleQueue(CRVSpriteTargetList* list);
    CRVSpriteTargetList* popFromIdleQueue();

    std::deque<CRVSpriteTargetList*> m_idle;
    std::map<unsigned, CRVSpriteTargetList*> m_used;
};
