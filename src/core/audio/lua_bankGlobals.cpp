/*
 * Lua entry points that forward to the shared bank manager. registerBankGlobals stores each
 * function under its name in the Lua state's globals; a script call then checks its arguments by
 * type, hands the strings to the manager and answers true. That answer reports neither a skipped
 * call nor the manager's outcome.
 */
#include "src/core/audio/lua_bankGlobals.h"

#include "src/core/audio/CRVBankResourceManager.h"

#include <lua.hpp>

namespace {

CRVBankResourceManager* banks() {
    return CRVBankResourceManager::share();
}

int answerTrue(lua_State* L) {
    // The returned 1 is the number of results Lua takes from the stack, here the boolean just
    // pushed.
    lua_pushboolean(L, 1);
    return 1;
}

bool isString(lua_State* L, int index) {
    // Compares the exact type because lua_isstring would also accept numbers.
    return lua_type(L, index) == LUA_TSTRING;
}

// A missing or non-string key or bank name calls nothing.
int loadEffectBank(lua_State* L) {
    if (isString(L, 1) && isString(L, 2))
        banks()->load(lua_tostring(L, 1), lua_tostring(L, 2), CRVBankResourceManager::EFFECT);
    return answerTrue(L);
}
int loadBackgroundBank(lua_State* L) {
    if (isString(L, 1) && isString(L, 2))
        banks()->load(lua_tostring(L, 1), lua_tostring(L, 2), CRVBankResourceManager::BACKGROUND);
    return answerTrue(L);
}
int unloadBankByName(lua_State* L) {
    if (isString(L, 1) && isString(L, 2)) banks()->unLoad(lua_tostring(L, 1), lua_tostring(L, 2));
    return answerTrue(L);
}
int unloadBankByKey(lua_State* L) {
    if (isString(L, 1)) banks()->unLoad(lua_tostring(L, 1));
    return answerTrue(L);
}
int pushBankStack(lua_State* L) {
    banks()->push();
    return answerTrue(L);
}
int popBankStack(lua_State* L) {
    banks()->pop();
    return answerTrue(L);
}

} // namespace

void registerBankGlobals(lua_State* L) {
    static const luaL_Reg kGlobals[] = {
        {"loadEffectBank", loadEffectBank},     {"loadBackgroundBank", loadBackgroundBank},
        {"unloadBankByName", unloadBankByName}, {"unloadBankByKey", unloadBankByKey},
        {"pushBankStack", pushBankStack},       {"popBankStack", popBankStack},
    };
    for (const luaL_Reg& global : kGlobals)
        lua_register(L, global.name, global.func);
}
