#include "src/ui/lua_Scene.h"

#include "src/binding/NodeMethods.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/lua_TouchInterface.h"

const char lua_Scene::className[] = "Scene";

Lunar<lua_Scene>::RegType lua_Scene::methods[] = {
    LUA_NODE_METHODS,
    {nullptr, nullptr},
};

lua_Scene::lua_Scene(lua_State*) {
    if (init()) autorelease();
}

int lua_Scene::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Scene::pushMeToLua(lua_State* L) {
    Lunar<lua_Scene>::push(L, this, false);
    return 1;
}

void lua_Scene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    lua_State* L = lua_TouchInterface::luaState();
    if (!L) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "onEnterTransitionDidFinish");
    if (lua_isfunction(L, -1)) {
        pushMeToLua(L);
        klua_callk(L, 1, 0);
    }
    lua_settop(L, top);
}
