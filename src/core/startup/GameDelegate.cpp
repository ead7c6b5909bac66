#include "src/core/startup/GameDelegate.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/system/lua_system.h"

#include <lua.hpp>

GameDelegate::GameDelegate() {
    // The hot-update state: the standard libraries and "ResetApplication".
    lua_system::m_pHotUpdateState = luaL_newstate();
    luaL_openlibs(lua_system::m_pHotUpdateState);
    // The protocol importer's file reader, "ResetApplication" and the PVR
    // premultiplied-alpha flag are set here as each lands.
}

GameDelegate::~GameDelegate() {
    // The scene-file pool is purged here first when it lands.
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
    // 2. The class names of the dynamic class factory.
    // 3. The framework's launch; its first step sets the log file's folder,
    // so nothing is logged before it (the log file opens at the first line).
    frameworkLaunch();
    engine::log("0");
    // 4. The text language "en".
    engine::log("1");
    // 5. The game's loads and registrations.
    initConfig();
    engine::log("2");
    // 6. No statistics, 7. no pop-up for missing files.
    engine::Director::sharedDirector()->setDisplayStats(false);
    engine::FileUtils::sharedFileUtils()->setPopupNotify(false);
    return true;
}

namespace {

// The configuration files and the set each goes into (format 0: XML).
struct ConfigFile {
    const char* path;
    int slot;
};
constexpr ConfigFile kConfigFiles[] = {
    {"map/global_config.xml", 2}, {"map/sprite_config.xml", 0}, {"map/evil_config.xml", 0},
    {"map/hero_config.xml", 0},   {"map/boss_config.xml", 0},   {"map/plugin_config.xml", 0},
    {"map/skill_config.xml", 0},  {"map/coop_config.xml", 6},   {"map/gear_config.xml", 7},
    {"map/appearance_config.xml", 7},
};

} // namespace

void GameDelegate::initConfig() {
    // 1. The configuration files into the configuration store.
    for (const ConfigFile& file : kConfigFiles) CRVSpriteConfigManager::share()->load(file.path, file.slot, 0);
    // 2. The animation-rate table, 3. the animation sounds and banks, 4. the hit
    // table, 5. the master sound banks and the audio player, 6. the ten
    // native-owned script classes: each joins here as it lands.
    // 7. The coroutine thread of the plot scripts.
    const bool threadCreated = lua_createMainThreadCoroutine();
    ENGINE_ASSERT(threadCreated, "create coroutine failed!");
    // 8. "RVDramaScriptSystem" and "IqelDownloadMgr", 9. the forty-one
    // global functions, 10. "ProtoRPC" and "Math" join here as they land.
}

void GameDelegate::exit() {
    if (m_bExited) return;
    m_bExited = true;
    lua_callFunction("onSystemExit");
    // The game's singletons, in the exit order; those not named join as
    // they land.
    CRVSpriteConfigManager::purge();
    frameworkExit();
}
