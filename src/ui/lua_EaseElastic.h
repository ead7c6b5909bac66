#pragma once

#include "engine/actions/EaseElastic.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseElastic: eases an action elastically (period 0.3 unless given).
class lua_EaseElastic : public engine::EaseElastic {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseElastic);

    lua_EaseElastic() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseElastic(lua_State*) { autorelease(); }
    using engine::EaseElastic::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
