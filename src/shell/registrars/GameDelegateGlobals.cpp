#include "src/shell/registrars/GameDelegateGlobals.h"

#include "src/ui/ui_useScriptState.h"

namespace {

// In this order; the battle's, the unit pool's, the gear's, the table
// views', the scene-file pool's and the analytics' globals join at their
// places as they land.
const ScriptGlobalEntry kGlobals[] = {
    {"qelGetObjByGUID", scriptGetObjByGUID},
};

} // namespace

void GameDelegateGlobals::init(lua_State* L) {
    registerScriptGlobals(L, globals());
}

std::span<const ScriptGlobalEntry> GameDelegateGlobals::globals() {
    return kGlobals;
}
