#pragma once

// The singletons that the reset and the exit purge, across every subsystem.
// Each belongs to one subsystem, which provides its purge in its
// description (see SubsystemDescription).
enum class Singleton {
    CRVPluginManager,
    CRVRiseLabelControl,
    CRVSpriteCatch,
    CRVSpriteTargetManager,
    CRVSpriteConfigManager,
    CRVConfigXml,
    CRVConfigJson,
    ZRNSpriteConfigManager,
    ArmatureResourceManager,
    CRVSpriteBookManager,
    lua_CRVSoundCatch,
    CRVRecord,
    CRVNotificationCenter,
    CRVGroupsCreater,
    CRVActionEvent,
    CRVWeatherTerrainMgr,
    CRVActionRateConfig,
    lua_CRVAppearanceManager,
    lua_CRVGearManager,
    lua_RVDramaScriptSystem,
    lua_IqelDownloadMgr,
    // The framework exit's action caches.
    ActionCombinCache,
    ActionCache,
    // The scene loader's parser registries (the framework exit's last
    // purge) and the scene-file pool (purged as the delegate goes).
    ZRNLevelLoader,
    qelDwqMgrPool,
};

// The class name of the singleton, for logs and tests.
const char* singletonName(Singleton singleton);
// The number of the subsystem that owns the singleton (1 to 10).
int singletonOwner(Singleton singleton);
