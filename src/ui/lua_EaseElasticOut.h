#pragma once

#include "engine/actions/EaseElastic.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseElasticOut: eases an action elastically (period 0.3 unless given).
class lua_EaseElasticOut : public engine::EaseElasticOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseElasticOut);

    lua_EaseElasticOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseElasticOut(lua_State*) { autorelease(); }
    using engine::EaseElasticOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
