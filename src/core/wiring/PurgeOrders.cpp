#include "src/core/wiring/PurgeOrders.h"

namespace {

// Besides the game's singletons, the reset also empties the framework's
// sprite configuration and the battle notification centre, so that a new
// main state finds no item or observer of the old one.
constexpr Singleton kReset[] = {
    Singleton::CRVPluginManager,       Singleton::CRVRiseLabelControl,    Singleton::CRVSpriteCatch,
    Singleton::CRVSpriteTargetManager, Singleton::CRVSpriteConfigManager, Singleton::CRVConfigXml,
    Singleton::CRVConfigJson,          Singleton::ZRNSpriteConfigManager, Singleton::ArmatureResourceManager,
    Singleton::CRVSpriteBookManager,   Singleton::lua_CRVSoundCatch,      Singleton::CRVRecord,
    Singleton::CRVNotificationCenter,
};

constexpr Singleton kExit[] = {
    Singleton::CRVGroupsCreater,
    Singleton::CRVPluginManager,
    Singleton::CRVRiseLabelControl,
    Singleton::CRVSpriteTargetManager,
    Singleton::CRVSpriteCatch,
    Singleton::CRVSpriteConfigManager,
    Singleton::CRVConfigXml,
    Singleton::CRVConfigJson,
    Singleton::ZRNSpriteConfigManager,
    Singleton::CRVActionEvent,
    Singleton::ArmatureResourceManager,
    Singleton::CRVSpriteBookManager,
    Singleton::CRVWeatherTerrainMgr,
    Singleton::lua_CRVSoundCatch,
    Singleton::CRVActionRateConfig,
    Singleton::CRVRecord,
    Singleton::CRVNotificationCenter,
    Singleton::lua_CRVAppearanceManager,
    Singleton::lua_CRVGearManager,
    Singleton::lua_RVDramaScriptSystem,
    Singleton::lua_IqelDownloadMgr,
    // Then the framework's exit purges these among its own.
    Singleton::ActionCombinCache,
    Singleton::ActionCache,
    Singleton::ZRNLevelLoader,
};

// What the delegate's destruction purges before it runs the exit.
constexpr Singleton kDestruction[] = {
    Singleton::qelDwqMgrPool,
};

} // namespace

std::span<const Singleton> resetPurgeOrder() {
    return kReset;
}

std::span<const Singleton> exitPurgeOrder() {
    return kExit;
}

std::span<const Singleton> destructionPurgeOrder() {
    return kDestruction;
}
