/*
 * Turns an appearance name into the pieces a unit wears. The name is looked up in the
 * configuration set, and each entry of its gear list is either a gear item, handed to the gear
 * manager, or a texture shorthand, which is split here and put straight on a bone. A level
 * appearance is just a name built from the unit and its level, sent down the same path.
 */
#include "src/battle/field/lua_CRVAppearanceManager.h"

#include "src/battle/field/CRVGearUnit.h"
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Log.h"

#include <vector>

namespace {

lua_CRVAppearanceManager* g_pShared = nullptr;

constexpr int kGearSet = 7;

CRVSpriteConfigItem* gearSetItem(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(kGearSet);
    return set && !name.empty() ? set->find(name) : nullptr;
}

} // namespace

lua_CRVAppearanceManager* lua_CRVAppearanceManager::share() {
    if (!g_pShared) g_pShared = new lua_CRVAppearanceManager();
    return g_pShared;
}

void lua_CRVAppearanceManager::purge() {
    // Pointers from an earlier share() dangle after this; the next share() makes a new manager.
    delete g_pShared;
    g_pShared = nullptr;
}

bool lua_CRVAppearanceManager::textureOfShorthand(const std::string& entry, std::string& texture,
                                                  std::string& bone) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Cuts at the first two underscores at most, so "a_b_c_d" gives "a", "b" and "c_d", and the
    // texture "a_res-b_c_d". With no underscore it returns false and leaves both outputs
    // untouched.
    while (parts.size() < 2) {
        const size_t cut = entry.find('_', start);
        if (cut == std::string::npos) break;
        parts.push_back(entry.substr(start, cut - start));
        start = cut + 1;
    }
    parts.push_back(entry.substr(start));
    if (parts.size() < 2) return false;
    bone = parts[1];
    if (parts.size() == 3)
        texture = parts[2] == "Hide" ? parts[0] + "_res-44" : parts[0] + "_res-" + parts[1] + "_" + parts[2];
    else
        texture = parts[0] + "_res-" + parts[1];
    return true;
}

void lua_CRVAppearanceManager::setCustomAppearance(CRVGearUnit* unit, const std::string& appearance) {
    CRVSpriteConfigItem* item = gearSetItem(appearance);
    if (!item) {
        engine::log(" + appearance config miss %s +", appearance.c_str());
        return;
    }
    for (const std::string& entry : item->getListString("lsGears", 1, {})) {
        // The configuration is asked first, so a gear item whose own name contains underscores is
        // not split as a shorthand.
        if (gearSetItem(entry)) {
            lua_CRVGearManager::share()->setGear(unit, entry);
            continue;
        }
        std::string texture;
        std::string bone;
        if (unit && textureOfShorthand(entry, texture, bone)) unit->dressTexture(bone, texture);
    }
}

void lua_CRVAppearanceManager::setLevelAppearance(CRVGearUnit* unit, int level) {
    if (!unit) return;
    // Armature "hero" at level 3 asks for "hero_lv3"; a level with no such item is logged and the
    // unit stays as it was.
    setCustomAppearance(unit, unit->getGearArmatureName() + "_lv" + std::to_string(level));
}
