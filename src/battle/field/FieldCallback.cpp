/*
 * Looks up a script function on a node, calls it in protected mode and restores the Lua stack.
 * Lookup, call and cleanup are separate steps so that the caller can push its own arguments in
 * between.
 */
#include "src/battle/field/FieldCallback.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "engine/scene/Node.h"

lua_State* FieldCallback::state() {
    return g_pLuaState;
}

bool FieldCallback::getIntoField(engine::Node* node, const char* name, bool* hasObject) {
    if (hasObject) *hasObject = false;
    lua_State* L = state();
    if (!L || !node || !name) return false;
    const int top = lua_gettop(L);
    if (!node->getCallbackLuaObject(L)) return false;
    if (hasObject) *hasObject = true;
    if (!protectedGetField(L, -1, name) || lua_isnil(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    lua_pushvalue(L, -2);
    return true;
}

int FieldCallback::callInField(lua_State* L, int argumentCount, int resultCount) {
    // The extra argument is the object: two pushed arguments make a call with three.
    const int status = klua_callk(L, argumentCount + 1, resultCount);
    if (status != 0) lua_pop(L, 1);
    return status;
}

void FieldCallback::getOutOfField(lua_State* L) {
    lua_pop(L, 1);
}
