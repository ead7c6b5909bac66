#include "src/scene/SceneSubsystem.h"

#include "src/scene/EngineXmlParsers.h"
#include "src/scene/ZRNLevelLoader.h"
#include "src/scene/qelAsyncLoadImageMgr.h"
#include "src/scene/qelDwqLoader.h"
#include "src/scene/qelDwqMgrPool.h"

#include "src/core/lua/LuaState.h"

#include <lua.hpp>

namespace {

// The hot update's teardown empties the animation cache: the loader's
// record of loaded animation files goes with the main state.
void forgetLoadedAnimations(lua_State*) {
    ZRNLevelLoader::forgetLoadedAnimations();
}

void registerGameParsers(lua_State*) {
    registerGameXmlParsers();
    lua_managerEx::addCloseListener(&forgetLoadedAnimations);
}

// Among the core's utilities of initConfig: the pool's two releases.
void registerPoolGlobals(lua_State* L) {
    lua_register(L, "qelDwqMgrPool_popDwq", &qelDwqMgrPool_popDwq);
    lua_register(L, "qelDwqMgrPool_popUnuseTexture", &qelDwqMgrPool_popUnuseTexture);
}

// Every step: the sheet batches, then the frame-sliced scene files.
void runSceneLoading() {
    qelAsyncLoadImageMgr::sharedAsyncLoadImageMgr()->run();
    qelDwqLoader::shared()->run();
}

void purgeScenePool() {
    qelDwqMgrPool::sharedDwqMgrPool()->purgePool();
}

const StartupStep kSteps[] = {
    {StartupPlace::LaunchParsers, &registerGameParsers},
    {StartupPlace::ConfigGlobals, &registerPoolGlobals},
};

const SingletonPurge kPurges[] = {
    {Singleton::ZRNLevelLoader, &ZRNLevelLoader::purge},
    {Singleton::qelDwqMgrPool, &purgeScenePool},
};

const SubsystemDescription kScene = {
    .number = 9,
    .name = "scene loading",
    .steps = kSteps,
    .purges = kPurges,
    .stepUpdate = &runSceneLoading,
};

} // namespace

const SubsystemDescription& sceneSubsystem() {
    return kScene;
}
