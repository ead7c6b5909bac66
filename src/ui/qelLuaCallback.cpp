#include "src/ui/qelLuaCallback.h"

#include "engine/scene/Node.h"
#include "src/core/lua/LuaCall.h"

int qelPushCallback(lua_State* L, engine::Node* node, const char* name) {
    const int top = lua_gettop(L);
    if (node && node->getCallbackLuaObject(L)) {
        lua_getfield(L, -1, name);
        if (lua_isfunction(L, -1)) {
            lua_insert(L, -2); // function, object
            return 1;
        }
        lua_settop(L, top);
        return -1;
    }
    lua_getglobal(L, name);
    if (lua_isfunction(L, -1)) return 0;
    lua_settop(L, top);
    return -1;
}

bool qelCallGlobal(lua_State* L, const char* name, int nargs) {
    const int base = lua_gettop(L) - nargs;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    lua_insert(L, base + 1);
    klua_callk(L, nargs, 0);
    lua_settop(L, base);
    return true;
}
