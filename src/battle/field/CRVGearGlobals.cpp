/*
 * Lets scripts change a unit's gear and looks: each function turns its first argument into a
 * battle unit and passes it, with the second argument, to the shared gear or appearance manager.
 * If the first argument is no such unit, the check fails and no manager is called.
 */
#include "src/battle/field/CRVGearGlobals.h"

#include "src/battle/field/CRVGearUnit.h"
#include "src/battle/field/lua_CRVAppearanceManager.h"
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/binding/LunarUserdata.h"

#include "engine/base/Assert.h"

#include <string>

namespace {

CRVGearUnit* unitArgument(lua_State* L, const char* function) {
    auto* unit = dynamic_cast<CRVGearUnit*>(getLunarEngineObject(L, 1));
    ENGINE_ASSERT(unit != nullptr, (std::string(function) + " ! not a battle unit").c_str());
    return unit;
}

std::string textArgument(lua_State* L, int index) {
    // The exact type test turns a number into an empty text, where lua_isstring would accept it.
    return lua_type(L, index) == LUA_TSTRING ? std::string(lua_tostring(L, index)) : std::string();
}

} // namespace

int setGear(lua_State* L) {
    if (CRVGearUnit* unit = unitArgument(L, "setGear"))
        lua_CRVGearManager::share()->setGear(unit, textArgument(L, 2));
    return 0;
}

int setLevelAppearance(lua_State* L) {
    CRVGearUnit* unit = unitArgument(L, "setLevelAppearance");
    // lua_isnumber also accepts numeric strings, so "3" sets level 3; a missing level changes
    // nothing.
    if (unit && lua_isnumber(L, 2))
        lua_CRVAppearanceManager::share()->setLevelAppearance(unit, static_cast<int>(lua_tointeger(L, 2)));
    return 0;
}

int setCustomAppearance(lua_State* L) {
    if (CRVGearUnit* unit = unitArgument(L, "setCustomAppearance"))
        lua_CRVAppearanceManager::share()->setCustomAppearance(unit, textArgument(L, 2));
    return 0;
}
