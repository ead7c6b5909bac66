#pragma once

#include "engine/actions/RepeatForever.h"
#include "src/ui/lua_ActionSupport.h"

// Script class RepeatForever: runs an action again and again.
class lua_RepeatForever : public engine::RepeatForever {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_RepeatForever);

    lua_RepeatForever() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_RepeatForever(lua_State*) { autorelease(); }
    using engine::RepeatForever::initWithAction;

    int initWithAction(lua_State* L);
    int create(lua_State* L);
};
