/*
 * Stores combinations in a map that owns one reference to each, and gives out the stored objects
 * themselves rather than copies.
 */
#include "src/ui/ActionCombinCache.h"

#include "engine/base/Assert.h"

ActionCombinCache* ActionCombinCache::m_pShareActionCombinCache = nullptr;

ActionCombinCache* ActionCombinCache::sharedActionCache() {
    if (!m_pShareActionCombinCache) m_pShareActionCombinCache = new ActionCombinCache();
    return m_pShareActionCombinCache;
}

void ActionCombinCache::purge() {
    // Going through the accessor means the pointer is never null; a purge before first use makes
    // an empty cache and releases it.
    ActionCombinCache* cache = sharedActionCache();
    m_pShareActionCombinCache = nullptr;
    cache->release();
}

ActionCombinCache::~ActionCombinCache() {
    std::map<std::string, ActionCombin*> combinations;
    combinations.swap(m_combinations);
    for (auto& [name, combination] : combinations)
        combination->release();
}

void ActionCombinCache::add(const std::string& name, ActionCombin* combination) {
    if (!combination) {
        ENGINE_ASSERT(false, "");
        return;
    }
    combination->setName(name);
    // Retaining before the old entry is released keeps a combination alive when it replaces
    // itself.
    combination->retain();
    auto [entry, added] = m_combinations.try_emplace(name, combination);
    if (added) return;
    ActionCombin* old = entry->second;
    entry->second = combination;
    old->release();
}

ActionCombin* ActionCombinCache::get(const std::string& name) const {
    // The result is not retained for the caller, so it may go when its entry is replaced or the
    // cache purged.
    const auto entry = m_combinations.find(name);
    return entry == m_combinations.end() ? nullptr : entry->second;
}
