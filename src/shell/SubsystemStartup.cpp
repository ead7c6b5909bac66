// The start-up steps of the subsystems above the core: the library hands
// them to the core's start-up hooks when it is loaded, before a shell calls
// any entry. The launch order itself stays in the game delegate.

#include "src/binding/registrars/Engine_lua.h"
#include "src/binding/registrars/GameDelegateClasses.h"
#include "src/binding/registrars/GameFrameClasses.h"
#include "src/core/startup/StartupHooks.h"
#include "src/online/protorpc/FileDataHook.h"
#include "src/online/qelProtoBufFileData.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/ui_registerScriptClasses.h"

namespace {

void installProtoFileReader() {
    google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(&::qelProtoBufSetGetFileDataBufFuc);
}

void registerNativeOwnedClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::NativeOwned);
}

void registerPlotClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Plot);
}

void registerLastClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Last);
}

void registerUiGlobals(lua_State* L) {
    lua_register(L, "qelGetObjByGUID", lua_qelGetObjByGUID);
}

// The UI classes first: they make the state the one that holds the nodes'
// script callbacks.
void registerEngineApi(lua_State* L) {
    ui_registerScriptClasses(L);
    Engine_lua::init(L);
}

struct SubsystemStartup {
    SubsystemStartup() {
        StartupHooks& hooks = StartupHooks::shared();
        hooks.beforeScriptStates = &installProtoFileReader;
        hooks.registerNativeOwnedClasses = &registerNativeOwnedClasses;
        hooks.registerPlotClasses = &registerPlotClasses;
        hooks.registerUiGlobals = &registerUiGlobals;
        hooks.registerLastClasses = &registerLastClasses;
        hooks.registerEngineApi = &registerEngineApi;
        hooks.registerFrameClasses = &GameFrameClasses::init;
        hooks.setTouchSoundPlayer = &lua_TouchInterface::setISoundPlay;
    }
};

const SubsystemStartup g_subsystemStartup;

} // namespace
