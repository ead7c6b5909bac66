#pragma once

#include "engine/ui/ProgressTo.h"
#include "src/binding/Lunar.h"

// Script class ProgressTo: the engine action that moves a progress timer's
// percentage to a value. The script constructor only constructs (the
// script owns that reference); create hands out an autoreleased action.
class lua_ProgressTo : public engine::ProgressTo {
public:
    static const char className[];
    static Lunar<lua_ProgressTo>::RegType methods[];

    lua_ProgressTo() = default;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // (duration, percent), numbers.
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    using engine::ProgressTo::initWithDuration;
};
