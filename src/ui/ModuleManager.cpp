/*
 * Registers nodes under two keys and looks them up by either one. Both lookups go through one
 * static helper, so an unknown key gives null just as an expired node does.
 */
#include "src/ui/ModuleManager.h"

#include "engine/base/Assert.h"

ModuleManager* ModuleManager::node() {
    auto* manager = new ModuleManager();
    manager->init();
    manager->autorelease();
    return manager;
}

void ModuleManager::add(const std::string& name, engine::Node* node) {
    if (!node) {
        ENGINE_ASSERT(false, "");
        return;
    }
    // The two maps are written independently: giving a name to another node replaces the name
    // entry but leaves the former node's GUID entry in place.
    m_byName[name] = engine::WeakRef<engine::Node>(node);
    m_byGuid[node->getGUID()] = engine::WeakRef<engine::Node>(node);
}

engine::Node* ModuleManager::find(const std::map<std::string, engine::WeakRef<engine::Node>>& map,
                                  const std::string& key) {
    const auto entry = map.find(key);
    return entry == map.end() ? nullptr : entry->second.get();
}

engine::Node* ModuleManager::get(const std::string& name) const {
    return find(m_byName, name);
}

engine::Node* ModuleManager::getByGuid(const std::string& guid) const {
    return find(m_byGuid, guid);
}
