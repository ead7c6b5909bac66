/*
 * Gives Lua a scene that can be copied from native code and that tells a global script function
 * when its entering transition is over.
 */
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

engine::Object* lua_Scene::copyWithZone(engine::CopyZone* zone) {
    // A zone that already carries a lua_Scene gets only the node state; the children are copied
    // just for a scene made here.
    auto* copy = zone && zone->object ? dynamic_cast<lua_Scene*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_Scene();
        copy->init();
    }
    copyNodeStateInto(copy);
    if (madeHere) copyAllSpriteChild(copy);
    return copy;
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
    // Drops whatever was pushed, including a global that is not a function.
    lua_settop(L, top);
}
