// The restart of the hot update: the main state goes, a colour scene runs
// and the hot-update script runs in the second state.

#include "src/core/system/lua_system.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "src/core/lua/LuaState.h"

#include <lua.hpp>

#include <string>

namespace {

constexpr const char* kHotUpdateScript = "sc/hotUpdate.sc";
constexpr engine::Color4B kHotUpdateColor{255, 52, 179, 255};

void runHotUpdateScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(kHotUpdateColor));
    engine::Director::sharedDirector()->runWithScene(scene);
}

// 0 when the script loaded and ran, 1 otherwise.
int runHotUpdateScript(lua_State* L, const std::string& path) {
    if (!L) return 1;
    const int top = lua_gettop(L);
    int result = 0;
    if (luaL_loadfile(L, path.c_str()) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        engine::log("%s", message ? message : "");
        result = 1;
    }
    lua_settop(L, top);
    return result;
}

} // namespace

void lua_system::executeHotUpdate() {
    lua_managerEx::close();
    runHotUpdateScene();
    // The update wrote new files: every name is looked up again.
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    const std::string path = engine::FileUtils::sharedFileUtils()->fullPathForFilename(kHotUpdateScript);
    engine::log("strHotUpdateFile is %s", path.c_str());
    const int result = runHotUpdateScript(m_pHotUpdateState, path);
    engine::log("hot update nResult == %d  ", result);
}
