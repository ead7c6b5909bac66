/*
 * Recycles target lists through their reference counts. get takes an idle list or creates one,
 * enters it in the used map and marks it pooled; the list's own release later calls giveBack,
 * which cleans it and queues it again. The pool holds one reference to a list in either place, and
 * the pooled mark tells release that the list is handed out.
 */
#include "src/battle/units/CRVSpriteTargetManager.h"

#include "engine/base/Assert.h"
#include "src/battle/units/CRVSpriteTargetList.h"

namespace {
CRVSpriteTargetManager* g_pTargetManager = nullptr;
} // namespace

CRVSpriteTargetManager* CRVSpriteTargetManager::share() {
    if (!g_pTargetManager) g_pTargetManager = new CRVSpriteTargetManager();
    return g_pTargetManager;
}

void CRVSpriteTargetManager::purge() {
    if (!g_pTargetManager) return;
    g_pTargetManager->cleanPool();
    delete g_pTargetManager;
    g_pTargetManager = nullptr;
}

CRVSpriteTargetList* CRVSpriteTargetManager::get() {
    CRVSpriteTargetList* list = nullptr;
    if (m_idle.empty()) {
        list = CRVSpriteTargetList::create();
    } else {
        list = m_idle.front();
        // Held here because popFromIdleQueue drops the queue's reference and needs a count of at
        // least 2; autorelease then takes over this one.
        list->retain();
        popFromIdleQueue();
        list->autorelease();
    }
    ENGINE_ASSERT(list != nullptr, "get ! ensure it is safe");
    addToUsedSet(list);
    list->setPooled(true);
    return list;
}

void CRVSpriteTargetManager::giveBack(CRVSpriteTargetList* list) {
    if (!list) {
        ENGINE_ASSERT(false, "giveBack ! can not give back null list");
        return;
    }
    list->clean();
    // Queued before it leaves the used map, so a count of 1 goes to 2 and back to 1 without
    // reaching 0. The pooled mark must be down by then, or the release at 2 would call giveBack
    // again.
    pushToIdleQueue(list);
    list->setPooled(false);
    removeFromUsedSet(list);
}

void CRVSpriteTargetManager::cleanPool() {
    std::deque<CRVSpriteTargetList*> idle;
    idle.swap(m_idle);
    for (CRVSpriteTargetList* list : idle)
        list->release();
    std::map<unsigned, CRVSpriteTargetList*> used;
    used.swap(m_used);
    for (auto& [id, list] : used) {
        // Unmarked first, or a release with one outside holder would put the list back into the
        // pool being emptied.
        list->setPooled(false);
        list->release();
    }
}

void CRVSpriteTargetManager::addToUsedSet(CRVSpriteTargetList* list) {
    list->retain();
    m_used[list->getID()] = list;
}

void CRVSpriteTargetManager::removeFromUsedSet(CRVSpriteTargetList* list) {
    if (!list || list->retainCount() < 2) {
        ENGINE_ASSERT(false, "removeFromUsedSet ! the list should not be null");
        return;
    }
    if (m_used.erase(list->getID())) list->release();
}

void CRVSpriteTargetManager::pushToIdleQueue(CRVSpriteTargetList* list) {
    if (!list) {
        ENGINE_ASSERT(false, "pushToIdleQueue ! can not push null list");
        return;
    }
    list->retain();
    m_idle.push_back(list);
}

CRVSpriteTargetList* CRVSpriteTargetManager::popFromIdleQueue() {
    CRVSpriteTargetList* list = m_idle.empty() ? nullptr : m_idle.front();
    if (!list || list->retainCount() < 2) {
        ENGINE_ASSERT(false, "popFromIdleQueue ! the list should not be null");
        return nullptr;
    }
    m_idle.pop_front();
    list->release();
    return list;
}
