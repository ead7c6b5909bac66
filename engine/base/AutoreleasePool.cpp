#include "engine/base/AutoreleasePool.h"

#include "engine/base/Object.h"

#include <algorithm>

namespace engine {

namespace {
thread_local PoolManager* t_poolManager = nullptr;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
}

void AutoreleasePool::addObject(Object* object) {
    m_objects.push_back(object);
    ++object->m_uAutoReleaseCount;
}

void AutoreleasePool::removeObject(Object* object) {
    // During a drain the list being walked keeps its length: blank the
    // object's entries there.
    if (m_draining)
        for (Object*& entry : *m_draining)
            if (entry == object) entry = nullptr;
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

void AutoreleasePool::clear() {
    if (m_draining) return;
    // Objects autoreleased while draining go into a fresh list and stay for
    // the next drain.
    std::vector<Object*> draining;
    draining.swap(m_objects);
    m_draining = &draining;
    for (Object*& entry : draining) {
        Object* object = entry;
        if (!object) continue;
        entry = nullptr;
        --object->m_uAutoReleaseCount;
        object->release();
    }
    m_draining = nullptr;
}

PoolManager::PoolManager() {
    push();
}

PoolManager::~PoolManager() {
    finalize();
    for (AutoreleasePool* pool : m_pools)
        delete pool;
    m_pools.clear();
}

PoolManager* PoolManager::sharedPoolManager() {
    if (!t_poolManager) t_poolManager = new PoolManager();
    return t_poolManager;
}

PoolManager* PoolManager::existingForThisThread() {
    return t_poolManager;
}

void PoolManager::purgePoolManager() {
    PoolManager* manager = t_poolManager;
    if (!manager) return;
    delete manager;
    t_poolManager = nullptr;
}

void PoolManager::push() {
    m_pools.push_back(new AutoreleasePool());
}

void PoolManager::pop() {
    if (m_pools.empty()) return;
    AutoreleasePool* top = m_pools.back();
    top->clear();
    if (m_pools.size() > 1) {
        m_pools.pop_back();
        delete top;
    }
}

void PoolManager::finalize() {
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it)
        (*it)->clear();
}

void PoolManager::addObject(Object* object) {
    getCurPool()->addObject(object);
}

void PoolManager::removeObject(Object* object) {
    for (AutoreleasePool* pool : m_pools)
        pool->removeObject(object);
}

AutoreleasePool* PoolManager::getCurPool() {
    if (m_pools.empty()) push();
    return m_pools.back();
}

ThreadAutoreleasePool::ThreadAutoreleasePool()
    : m_bOwnsManager(PoolManager::existingForThisThread() == nullptr) {
    PoolManager::sharedPoolManager()->push();
}

ThreadAutoreleasePool::~ThreadAutoreleasePool() {
    PoolManager* manager = PoolManager::sharedPoolManager();
    if (manager->depth() > 1)
        manager->pop();
    else
        manager->getCurPool()->clear();
    // A scope that brought the thread's pools up (a worker thread's outermost
    // one) takes them down again, so that no thread leaves them behind.
    if (m_bOwnsManager) PoolManager::purgePoolManager();
}

} // namespace engine
