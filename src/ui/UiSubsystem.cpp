#include "src/ui/UiSubsystem.h"

#include "src/core/audio/qelPlayEffect.h"
#include "src/ui/lua_BeginnersGuide.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/ui_useScriptState.h"

namespace {

void installTouchSoundPlayer(lua_State*) {
    lua_TouchInterface::setISoundPlay(&qelPlayEffect);
}

const StartupStep kSteps[] = {
    {StartupPlace::FrameGlobals, &lua_BeginnersGuide::init},
    {StartupPlace::FrameworkLaunch, &installTouchSoundPlayer},
    {StartupPlace::EngineApi, &ui_useScriptState},
};

const SubsystemDescription kUi = {
    .number = 8,
    .name = "script UI",
    .steps = kSteps,
};

} // namespace

const SubsystemDescription& uiSubsystem() {
    return kUi;
}
