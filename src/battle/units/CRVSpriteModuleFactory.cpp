/*
 * Turns a configuration item's name into a module attached to a host. A class name, from the item
 * or the caller's default, is looked up in a table of registered casts, and the object is made
 * only when a cast is found. With no class name the caller's maker is used. Subsystems must
 * therefore register their rows before such items are created.
 */
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include "engine/base/Log.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <map>

namespace {

// A static local, built at the first call, so registration works even from static initialisers in
// other files.
std::map<std::string, CRVSpriteModuleClasses::Cast>& rows() {
    static std::map<std::string, CRVSpriteModuleClasses::Cast> table;
    return table;
}

} // namespace

void CRVSpriteModuleClasses::add(std::span<const Row> added) {
    for (const Row& row : added)
        rows()[row.name] = row.cast;
}

void CRVSpriteModuleClasses::remove(std::span<const Row> removed) {
    for (const Row& row : removed)
        rows().erase(row.name);
}

CRVSpriteModuleClasses::Cast CRVSpriteModuleClasses::find(const std::string& name) {
    auto it = rows().find(name);
    return it == rows().end() ? nullptr : it->second;
}

CRVSpriteModule* createModuleNode(Lua_ArmSprite* host, const std::string& itemName,
                                  const std::string& defaultClass, CRVSpriteModule* (*makeDefault)()) {
    if (itemName.empty()) return nullptr;
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    CRVSpriteConfigItem* item = set ? set->find(itemName) : nullptr;
    if (!item) return nullptr;
    std::string className = item->getString("sClass", "");
    if (className.empty()) className = defaultClass;
    CRVSpriteModule* module = nullptr;
    if (className.empty()) {
        if (!makeDefault) return nullptr;
        module = makeDefault();
    } else {
        // The factory returns an untyped pointer; the cast registered under the same name turns it
        // into a proper base pointer.
        CRVSpriteModuleClasses::Cast cast = CRVSpriteModuleClasses::find(className);
        void* made = cast ? DynamicClassFactory::share()->CreateClass(className) : nullptr;
        if (!made) {
            engine::log("createModule: \"%s\" of \"%s\" is not a module class", className.c_str(),
                        itemName.c_str());
            return nullptr;
        }
        module = cast(made);
    }
    module->init();
    module->autorelease();
    // The host goes in first: init(host) asserts it, and a setConfig may read the host's level, as
    // CRVSpriteMoveSine does.
    module->setHost(host);
    module->setConfig(item);
    module->init(host);
    module->setStringTag(itemName);
    return module;
}
