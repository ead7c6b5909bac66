/*
 * Matches text exactly before falling back to Lua truth: "FALSE" and "no" count as true, nil as
 * false.
 */
#include "src/binding/lua_tobooleanEx.h"

#include <cstring>

bool lua_tobooleanEx(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        const char* text = lua_tostring(L, index);
        return std::strcmp(text, "false") != 0 && std::strcmp(text, "0") != 0 &&
               std::strcmp(text, "False") != 0;
    }
    return lua_toboolean(L, index) != 0;
}
