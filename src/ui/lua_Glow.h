/*
 * Declares the script form of Glow, which adds overloads taking a lua_State beside the native ones
 * and keeps no instance data of its own.
 */
#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/Glow.h"
#include "src/ui/lua_ActionMembers.h"

// Script class Glow: (duration, times).
class lua_Glow : public lua_ActionMembers<Glow> {
public:
    static const char className[];
    static Lunar<lua_Glow>::RegType methods[];

    lua_Glow() = default;
    // Nothing, or (duration, times); autoreleased.
    explicit lua_Glow(lua_State* L);
    // Static, so it can run before an object exists; an empty stack passes unchecked.
    static void checkConstructorArguments(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    using Glow::initWithDuration;
    using Glow::reverse;
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
