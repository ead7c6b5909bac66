#include "src/core/startup/GameDelegate.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"
#include "src/binding/Lunar.h"
#include "src/core/audio/CRVAnimationBankManager.h"
#include "src/core/audio/CRVAnimationSoundManager.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVFMODStudio.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/core/audio/lua_audioGlobals.h"
#include "src/core/audio/lua_bankGlobals.h"
#include "src/core/config/CRVConfigJson.h"
#include "src/core/config/CRVConfigXml.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/ZRNSpriteConfigManager.h"
#include "src/core/config/lua_updateSettingFile.h"
#include "src/core/factory/DynamicClassTable.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/system/lua_system.h"
#include "src/core/util/lua_qelUtil.h"
#include "src/core/wiring/PurgeOrders.h"
#include "src/core/wiring/Subsystems.h"

#include <lua.hpp>

GameDelegate::GameDelegate() {
    // The protocol importer's file reader, then the PVR premultiplied-alpha
    // flag.
    Subsystems::shared().run(StartupPlace::BeforeScriptStates, nullptr);
    engine::Texture2D::setPVRImagesHavePremultipliedAlpha(true);
    // The hot-update state: the standard libraries and "ResetApplication".
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "ResetApplication", &GameDelegate::ResetApplication);
    lua_system::m_pHotUpdateState = L;
}

GameDelegate::~GameDelegate() {
    // The scene-file pool first.
    Subsystems::shared().purge(destructionPurgeOrder());
    exit();
    if (lua_system::m_pHotUpdateState) {
        lua_close(lua_system::m_pHotUpdateState);
        lua_system::m_pHotUpdateState = nullptr;
    }
}

// The launch order of the game. Each step whose subsystem has not landed
// yet is named where it belongs.
bool GameDelegate::launch() {
    // 1. The seven scene-node parsers of the scene loader.
    Subsystems::shared().run(StartupPlace::LaunchParsers, nullptr);
    // 2. The class names of the dynamic class factory (once: they survive
    // every reset).
    registerDynamicClasses();
    // 3. The framework's launch; its first step sets the log file's folder
    // (lines logged before it are kept and written there then).
    frameworkLaunch();
    engine::log("0");
    // 4. The text language "en".
    engine::log("1");
    // 5. The game's loads and registrations.
    initConfig();
    engine::log("2");
    // The UI classes and the engine-wrapper script API.
    if (g_pLuaState) Subsystems::shared().run(StartupPlace::EngineApi, g_pLuaState);
    // 6. No statistics, 7. no pop-up for missing files.
    engine::Director::sharedDirector()->setDisplayStats(false);
    engine::FileUtils::sharedFileUtils()->setPopupNotify(false);
    return true;
}

void GameDelegate::initConfig() {
    lua_State* L = g_pLuaState;
    const Subsystems& subsystems = Subsystems::shared();
    // 1. The configuration files into the configuration store.
    CRVSpriteConfigManager::share()->loadStartupConfiguration();
    // 2. The animation sounds and banks.
    CRVAnimationSoundManager::share()->loadAnimationSound("banks/sound_config.xml");
    CRVAnimationBankManager::share()->loadAnimationBank("banks/bank_config.xml");
    // 3, 4. The battle's tables: the action rates, then the hit table.
    subsystems.run(StartupPlace::ConfigTables, nullptr);
    // 5. The master sound banks and the audio player.
    CRVFMODStudio::share()->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank");
    CRVAudioEngine::sharedEngine()->setAudioPlayer(CRVFMODStudio::share());
    // 6. The ten native-owned script classes ("RVBattleField" ...
    // "CRVSoundCatch"); without the subsystems above, the core's own one.
    if (L && subsystems.has(StartupPlace::NativeOwnedClasses))
        subsystems.run(StartupPlace::NativeOwnedClasses, L);
    else if (L)
        Lunar<lua_CRVSoundCatch>::Register_noGc(L);
    // 7. The coroutine thread of the plot scripts.
    const bool threadCreated = createMainThreadCoroutine();
    ENGINE_ASSERT(threadCreated, "create coroutine failed!");
    // 8. "RVDramaScriptSystem" and "IqelDownloadMgr".
    if (L) subsystems.run(StartupPlace::PlotClasses, L);
    // 9. The forty-one global functions, in their order; the battle's,
    // the unit pool's, the gear's, the table views', the scene-file pool's,
    // the touch lookup's and the analytics' join at their places as they land.
    if (L) {
        registerUpdateSettingFile(L);
        registerBankGlobals(L);
        registerAudioGlobals(L);
        lua_qelUtil::registerGlobals(L);
    }
    if (L) subsystems.run(StartupPlace::ConfigGlobals, L);
    // 10. "ProtoRPC" and "Math".
    if (L) subsystems.run(StartupPlace::LastClasses, L);
}

int GameDelegate::ResetApplication(lua_State*) {
    engine::log("ResetApplication begin");
    Subsystems::shared().purge(resetPurgeOrder());
    ZRN_ResetApplication();
    initConfig();
    // The text language "en" joins here when it lands; then the UI
    // classes and the engine-wrapper script API.
    if (g_pLuaState) Subsystems::shared().run(StartupPlace::EngineApi, g_pLuaState);
    engine::Director::sharedDirector()->setDisplayStats(true);
    engine::FileUtils::sharedFileUtils()->setPopupNotify(false);
    engine::log("ResetApplication end");
    return 0;
}

void GameDelegate::exit() {
    if (m_bExited) return;
    m_bExited = true;
    lua_callFunction("onSystemExit");
    Subsystems::shared().purge(exitPurgeOrder());
    frameworkExit();
}
