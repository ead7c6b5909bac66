/*
 * Calls the set and get methods of a script table from native code. pushSettingsMethod prepares
 * the method and its self argument; the callers add the rest, make the call and then restore the
 * stack top they found, whatever was left above it. Without a Lua state both return at once.
 */
#include "src/core/resource/XmlCommon.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"

namespace {
// Pushes g_xmlSet's method and g_xmlSet itself; false (nothing pushed)
// when either is missing.
bool pushSettingsMethod(lua_State* L, const char* method) {
    lua_getglobal(L, "g_xmlSet");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    protectedGetField(L, -1, method);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    // Moves the method below the table, which thereby becomes the first argument; hence 3
    // arguments for set and 2 for get.
    lua_insert(L, -2);
    return true;
}
} // namespace

void xmlSetCommon(const char* key, const char* value) {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    if (pushSettingsMethod(L, "set")) {
        lua_pushstring(L, key);
        lua_pushstring(L, value);
        klua_callk(L, 3, 0);
    }
    lua_settop(L, top);
}

std::string xmlGetCommon(const char* key) {
    lua_State* L = g_pLuaState;
    if (!L) return std::string();
    const int top = lua_gettop(L);
    std::string result;
    bool isString = false;
    if (pushSettingsMethod(L, "get")) {
        lua_pushstring(L, key);
        // lua_type is stricter than lua_isstring, which would let a number through.
        if (klua_callk(L, 2, 1) == 0 && lua_type(L, -1) == LUA_TSTRING) {
            isString = true;
            // Copied before the stack is reset, after which Lua may collect the string.
            result = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);
    ENGINE_ASSERT(isString, "xmlGetCommon: g_xmlSet:get did not answer a string");
    return result;
}
