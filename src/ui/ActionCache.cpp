/*
 * Holds one reference to a prototype action per name and answers lookups with fresh copies. Adding
 * takes a reference, while replacing, removing and freeing give it back.
 */
#include "src/ui/ActionCache.h"

ActionCache* ActionCache::s_pShared = nullptr;

ActionCache* ActionCache::sharedActionCache() {
    if (!s_pShared) {
        s_pShared = new ActionCache();
        s_pShared->init();
    }
    return s_pShared;
}

void ActionCache::purge() {
    if (!s_pShared) return;
    ActionCache* cache = s_pShared;
    s_pShared = nullptr;
    // The shared pointer is already null here, so a sharedActionCache call made during these
    // releases builds a new cache instead of reaching this one.
    cache->freeMap();
    cache->release();
}

ActionCache::~ActionCache() {
    freeMap();
}

void ActionCache::addAction(engine::Action* action, const std::string& name) {
    if (!action) return;
    // Retained before the old entry is released, so adding the same action again under its name
    // cannot drop its last reference.
    action->retain();
    auto [entry, added] = m_actions.try_emplace(name, action);
    if (added) return;
    engine::Action* old = entry->second;
    entry->second = action;
    old->release();
}

engine::Action* ActionCache::actionByName(const std::string& name) const {
    const auto entry = m_actions.find(name);
    if (entry == m_actions.end()) return nullptr;
    return static_cast<engine::Action*>(entry->second->copy());
}

void ActionCache::removeActionByName(const char* name) {
    if (!name) return;
    const auto entry = m_actions.find(name);
    if (entry == m_actions.end()) return;
    engine::Action* old = entry->second;
    m_actions.erase(entry);
    old->release();
}

void ActionCache::freeMap() {
    std::map<std::string, engine::Action*> actions;
    actions.swap(m_actions);
    for (auto& [name, action] : actions)
        action->release();
}
