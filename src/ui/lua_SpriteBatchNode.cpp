/*
 * Binds the engine's batch node to Lua. A script gets an initialised node either from the
 * constructor with a file argument or from batchNodeWithFile; both load the file and autorelease
 * the node, but pass different capacities, 16 and 29. The factory then hands the node over through
 * pushMeToLua.
 */
#include "src/ui/lua_SpriteBatchNode.h"

#include "src/binding/NodeMethods.h"

const char lua_SpriteBatchNode::className[] = "SpriteBatchNode";

Lunar<lua_SpriteBatchNode>::RegType lua_SpriteBatchNode::methods[] = {
    LUA_NODE_METHODS,
    {"addChild", &lua_SpriteBatchNode::addChild},
    {"batchNodeWithFile", &lua_SpriteBatchNode::batchNodeWithFile},
    {nullptr, nullptr},
};

lua_SpriteBatchNode::lua_SpriteBatchNode(lua_State* L) {
    if (lua_gettop(L) < 1) return;
    const char* file = lua_tostring(L, 1);
    // lua_tostring gives null for a value that is neither a string nor a number; the fallback
    // keeps that null from reaching initWithFile.
    initWithFile(file ? file : "", kScriptCapacity);
    autorelease();
}

int lua_SpriteBatchNode::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_SpriteBatchNode::pushMeToLua(lua_State* L) {
    Lunar<lua_SpriteBatchNode>::push(L, this, false);
    return 1;
}

int lua_SpriteBatchNode::addChild(lua_State* L) {
    luaAddChild(L);
    return 0;
}

int lua_SpriteBatchNode::batchNodeWithFile(lua_State* L) {
    auto* node = new lua_SpriteBatchNode();
    const char* file = lua_tostring(L, 1);
    node->initWithFile(file ? file : "", kFactoryCapacity);
    node->autorelease();
    node->pushMeToLua(L);
    return 1;
}
