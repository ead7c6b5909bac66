#include "src/shell/registrars/GameFrameClasses.h"

#include <initializer_list>

namespace {

// In this order, each registered so that collection deletes script-made
// objects (lunarCollectedClass<T>()); they join as they land:
// ZRNGameCenter, then ZRNDevice.
const std::initializer_list<ScriptClassEntry> kClasses = {};

} // namespace

void GameFrameClasses::init(lua_State* L) {
    registerScriptClasses(L, classes());
}

std::span<const ScriptClassEntry> GameFrameClasses::classes() {
    return {kClasses.begin(), kClasses.size()};
}
