#include "src/shell/registrars/GameFrameClasses.h"

#include "src/online/device/lua_ZRNDevice.h"
#include "src/online/device/lua_ZRNGameCenter.h"

#include <initializer_list>

namespace {

// In this order, each registered so that collection deletes script-made
// objects.
const std::initializer_list<ScriptClassEntry> kClasses = {
    lunarCollectedClass<lua_ZRNGameCenter>(),
    lunarCollectedClass<lua_ZRNDevice>(),
};

} // namespace

void GameFrameClasses::init(lua_State* L) {
    registerScriptClasses(L, classes());
}

std::span<const ScriptClassEntry> GameFrameClasses::classes() {
    return {kClasses.begin(), kClasses.size()};
}
