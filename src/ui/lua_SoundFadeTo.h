#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/SoundFadeTo.h"
#include "src/ui/lua_ActionMembers.h"

// Script class SoundFadeTo: (duration, volume, [effects]); effects false
// (absent) fades the music.
class lua_SoundFadeTo : public lua_ActionMembers<SoundFadeTo> {
public:
    static const char className[];
    static Lunar<lua_SoundFadeTo>::RegType methods[];

    lua_SoundFadeTo() = default;
    // Nothing, or the initialiser's arguments; autoreleased.
    explicit lua_SoundFadeTo(lua_State* L);
    static void checkConstructorArguments(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    using SoundFadeTo::initWithDuration;
    using SoundFadeTo::reverse;
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    // SoundFadeTo towards the volume this action last started from (0 before its first run), same channel.
    int reverse(lua_State* L);
};
