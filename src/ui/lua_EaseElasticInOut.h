#pragma once

#include "engine/actions/EaseElastic.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseElasticInOut: eases an action elastically (period 0.3 unless given).
class lua_EaseElasticInOut : public engine::EaseElasticInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseElasticInOut);

    lua_EaseElasticInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseElasticInOut(lua_State*) { autorelease(); }
    using engine::EaseElasticInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
