/*
 * Slides the named function beneath its waiting arguments and calls it, then cuts the stack back
 * to below them.
 */
#include "src/ui/qelLuaCallback.h"

#include "src/core/lua/LuaCall.h"

bool qelCallGlobal(lua_State* L, const char* name, int nargs) {
    const int base = lua_gettop(L) - nargs;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    lua_insert(L, base + 1);
    // A script error is not reported to the caller: true means only that the function existed.
    klua_callk(L, nargs, 0);
    lua_settop(L, base);
    return true;
}
