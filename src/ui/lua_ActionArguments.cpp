/*
 * Checks the argument count of a script call and raises a Lua error when it is outside the allowed
 * range.
 */
#include "src/ui/lua_ActionArguments.h"

void checkActionArguments(lua_State* L, int count, const char* what) {
    checkActionArgumentRange(L, count, count, what);
}

void checkActionArgumentRange(lua_State* L, int least, int most, const char* what) {
    const int given = lua_gettop(L);
    if (given >= least && given <= most) return;
    // luaL_error does not return, so the range message below is reached only when the two limits
    // differ.
    if (least == most) luaL_error(L, "%s: expected %d arguments, got %d", what, least, given);
    luaL_error(L, "%s: expected %d to %d arguments, got %d", what, least, most, given);
}
