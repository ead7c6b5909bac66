#pragma once

#include "engine/ui/ProgressFromTo.h"
#include "src/binding/Lunar.h"

// Script class ProgressFromTo: the engine action that moves a progress
// timer's percentage from one value to another. The script constructor
// only constructs; create hands out an autoreleased action.
class lua_ProgressFromTo : public engine::ProgressFromTo {
public:
    static const char className[];
    static Lunar<lua_ProgressFromTo>::RegType methods[];

    lua_ProgressFromTo() = default;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // (duration, fromPercent, toPercent), numbers.
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    using engine::ProgressFromTo::initWithDuration;
};
