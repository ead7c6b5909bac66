#pragma once

#include "engine/actions/Waves3D.h"
#include "src/binding/Lunar.h"

// Script class Waves3D: waves through the depth of its target's grid.
// Its numbers are read without a check (0 for a non-number).
class lua_Waves3D : public engine::Waves3D {
public:
    static const char className[];
    static Lunar<lua_Waves3D>::RegType methods[];

    lua_Waves3D() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Waves3D(lua_State*) { autorelease(); }

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // (waves, amplitude, gridWidth, gridHeight, duration)
    int initWithWaves(lua_State* L);
    int actionWithWaves(lua_State* L);
};
