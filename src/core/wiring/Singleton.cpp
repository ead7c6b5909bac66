/*
 * Gives each singleton its printable name and the number of its owning subsystem from one constant
 * table. Both lookups go through row(), which uses the enumerator's value as the index, so the
 * table and the enumeration must change together. Subsystems::faults() compares the owner with the
 * number of the description that lists the purge.
 */
#include "src/core/wiring/Singleton.h"

namespace {

struct SingletonRow {
    // The lookup does not read this field; it shows which enumerator the row stands for.
    Singleton singleton;
    const char* name;
    int owner;
};

// In the enumeration's order.
constexpr SingletonRow kRows[] = {
    {Singleton::CRVPluginManager, "CRVPluginManager", 5},
    {Singleton::CRVRiseLabelControl, "CRVRiseLabelControl", 6},
    {Singleton::CRVSpriteCatch, "CRVSpriteCatch", 4},
    {Singleton::CRVSpriteTargetManager, "CRVSpriteTargetManager", 4},
    {Singleton::CRVSpriteConfigManager, "CRVSpriteConfigManager", 1},
    {Singleton::CRVConfigXml, "CRVConfigXml", 1},
    {Singleton::CRVConfigJson, "CRVConfigJson", 1},
    {Singleton::ZRNSpriteConfigManager, "ZRNSpriteConfigManager", 1},
    {Singleton::ArmatureResourceManager, "ArmatureResourceManager", 4},
    {Singleton::CRVSpriteBookManager, "CRVSpriteBookManager", 4},
    {Singleton::lua_CRVSoundCatch, "lua_CRVSoundCatch", 1},
    {Singleton::CRVRecord, "CRVRecord", 3},
    {Singleton::CRVNotificationCenter, "CRVNotificationCenter", 3},
    {Singleton::CRVGroupsCreater, "CRVGroupsCreater", 6},
    {Singleton::CRVActionEvent, "CRVActionEvent", 4},
    {Singleton::CRVWeatherTerrainMgr, "CRVWeatherTerrainMgr", 3},
    {Singleton::CRVActionRateConfig, "CRVActionRateConfig", 4},
    {Singleton::lua_CRVAppearanceManager, "lua_CRVAppearanceManager", 3},
    {Singleton::lua_CRVGearManager, "lua_CRVGearManager", 3},
    {Singleton::lua_RVDramaScriptSystem, "lua_RVDramaScriptSystem", 6},
    {Singleton::lua_IqelDownloadMgr, "lua_IqelDownloadMgr", 10},
    {Singleton::ActionCombinCache, "ActionCombinCache", 8},
    {Singleton::ActionCache, "ActionCache", 8},
    {Singleton::ZRNLevelLoader, "ZRNLevelLoader", 9},
    {Singleton::qelDwqMgrPool, "qelDwqMgrPool", 9},
};

// There is no range or match check: CRVConfigXml has the value 5 and so takes the sixth row, and a
// row put in the wrong place would answer for another singleton.
const SingletonRow& row(Singleton singleton) {
    return kRows[static_cast<int>(singleton)];
}

} // namespace

const char* singletonName(Singleton singleton) {
    return row(singleton).name;
}

int singletonOwner(Singleton singleton) {
    return row(singleton).owner;
}
