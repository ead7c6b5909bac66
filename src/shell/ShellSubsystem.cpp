/*
 * Ties the script registrars to places in the start-up: each row of the step table pairs a place
 * with a function taking the Lua state, and the shell's description carries the table.
 */
#include "src/shell/ShellSubsystem.h"

#include "src/shell/registrars/Engine_lua.h"
#include "src/shell/registrars/GameDelegateClasses.h"
#include "src/shell/registrars/GameDelegateGlobals.h"
#include "src/shell/registrars/GameFrameClasses.h"

namespace {

void registerNativeOwnedClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::NativeOwned);
}

void registerPlotClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Plot);
}

void registerLastClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Last);
}

void registerEngineApi(lua_State* L) {
    Engine_lua::init(L);
}

// The class groups have separate places, so one group can be registered well after another. The
// small wrappers above exist because a step receives just the Lua state, not a group.
const StartupStep kSteps[] = {
    {StartupPlace::FrameClasses, &GameFrameClasses::init},
    {StartupPlace::NativeOwnedClasses, &registerNativeOwnedClasses},
    {StartupPlace::PlotClasses, &registerPlotClasses},
    {StartupPlace::ConfigGlobals, &GameDelegateGlobals::init},
    {StartupPlace::LastClasses, &registerLastClasses},
    {StartupPlace::EngineApi, &registerEngineApi},
};

const SubsystemDescription kShell = {
    .number = 0,
    .name = "shell",
    .steps = kSteps,
};

} // namespace

const SubsystemDescription& shellSubsystem() {
    return kShell;
}
