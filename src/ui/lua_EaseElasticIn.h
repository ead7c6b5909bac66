#pragma once

#include "engine/actions/EaseElastic.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseElasticIn: eases an action elastically (period 0.3 unless given).
class lua_EaseElasticIn : public engine::EaseElasticIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseElasticIn);

    lua_EaseElasticIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseElasticIn(lua_State*) { autorelease(); }
    using engine::EaseElasticIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
