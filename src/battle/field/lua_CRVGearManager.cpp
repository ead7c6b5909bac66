/*
 * Resolves gear names through the configuration set and puts the result on a unit. A gear expands
 * into its parts, each part's type number selects one kind of dressing, and the matching setter
 * passes the configured strings on to the unit. The manager itself keeps no record of what a unit
 * wears. The setters can also be called directly, and each ignores a null unit.
 */
#include "src/battle/field/lua_CRVGearManager.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVGearUnit.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <cstdio>

namespace {

lua_CRVGearManager* g_pShared = nullptr;

constexpr int kGearSet = 7;
const char* const kEquipment[] = {"EquipGong", "EquipJian", "EquipQiang", "EquipQin", "EquipZhang"};

// Gears and their parts live in the same set, so this one lookup serves both; an empty name or a
// missing set gives null.
CRVSpriteConfigItem* gearItem(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(kGearSet);
    return set && !name.empty() ? set->find(name) : nullptr;
}

} // namespace

lua_CRVGearManager::lua_CRVGearManager() {
    // Runs once per manager, so the first share() after a purge() requests these resources again.
    for (const char* name : kEquipment)
        CRVBattleUnitServices::shared()->loadArmatureResource(name);
}

lua_CRVGearManager* lua_CRVGearManager::share() {
    if (!g_pShared) g_pShared = new lua_CRVGearManager();
    return g_pShared;
}

void lua_CRVGearManager::purge() {
    delete g_pShared;
    g_pShared = nullptr;
}

void lua_CRVGearManager::setGear(CRVGearUnit* unit, const std::string& gear) {
    CRVSpriteConfigItem* item = gearItem(gear);
    if (!item) {
        std::printf("/n + gear config miss %s +", gear.c_str());
        std::fflush(stdout);
        return;
    }
    // The type belongs to the gear, not to its parts, so it is read here and handed down; only a
    // part of type 4 uses it.
    const std::string type = item->getString("sType", 1, "");
    const std::vector<std::string> parts = item->getListString("lsParts", 1, {});
    // A gear that lists no parts is its own single part: its name is looked up again and its own
    // nPartsType decides the dressing.
    if (parts.empty()) {
        setGearParts(unit, gear, type);
        return;
    }
    for (const std::string& part : parts)
        setGearParts(unit, part, type);
}

void lua_CRVGearManager::setGears(CRVGearUnit* unit, const std::vector<std::string>& gears) {
    // Applied in list order, and an unknown gear is reported by setGear without stopping those
    // after it.
    for (const std::string& gear : gears)
        setGear(unit, gear);
}

void lua_CRVGearManager::setGearParts(CRVGearUnit* unit, const std::string& part,
                                      const std::string& gearType) {
    CRVSpriteConfigItem* item = gearItem(part);
    // Unlike an unknown gear, an unknown part is skipped without a message, and the gear's other
    // parts still go on.
    if (!item || !unit) return;
    auto text = [item](const std::string& key) { return item->getString(key, 1, ""); };
    switch (item->getInt("nPartsType", 1, 0)) {
    case 1:
        setGearTexture(unit, text("sTextureName"), text("sBone"));
        break;
    case 2:
        setGearArmture(unit, text("sArmtureName"), text("sBone"));
        break;
    case 3:
        setGearParticle(unit, text("sParticlePlist"), text("sBone"));
        break;
    case 4:
        setGearProperty(unit, text("sPropertyName"), gearType);
        break;
    case 5: {
        std::map<std::string, std::string> callbacks;
        // The list holds key names, and each is then read as a text of the same item: a list of
        // "a" and "b" gives a map from "a" and "b" to the item's texts under those keys. A name
        // listed twice makes one entry.
        for (const std::string& name : item->getListString("lsThrowWeaponType", 1, {}))
            callbacks[name] = text(name);
        setGearThrow(unit, callbacks);
        break;
    }
    // A part with no nPartsType reads as 0 and lands here, so it changes nothing.
    default:
        break;
    }
}

void lua_CRVGearManager::setGearTexture(CRVGearUnit* unit, const std::string& texture,
                                        const std::string& bone) {
    // The unit takes the bone first and the resource second, the reverse of this method's order;
    // both are strings, so a swap would still compile.
    if (unit) unit->dressTexture(bone, texture);
}

void lua_CRVGearManager::setGearArmture(CRVGearUnit* unit, const std::string& armature,
                                        const std::string& bone) {
    if (unit) unit->dressArmature(bone, armature);
}

void lua_CRVGearManager::setGearParticle(CRVGearUnit* unit, const std::string& plist,
                                         const std::string& bone) {
    if (unit) unit->dressParticle(bone, plist);
}

void lua_CRVGearManager::setGearProperty(CRVGearUnit* unit, const std::string& prop,
                                         const std::string& gearType) {
    // Here the gear type takes the place that a bone has in the other calls.
    if (unit) unit->dressProperty(gearType, prop);
}

void lua_CRVGearManager::setGearThrow(CRVGearUnit* unit,
                                      const std::map<std::string, std::string>& callbacks) {
    if (unit) unit->dressThrowWeapons(callbacks);
}
