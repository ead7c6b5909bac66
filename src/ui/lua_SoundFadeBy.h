#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/SoundFadeBy.h"
#include "src/ui/lua_ActionMembers.h"

// Script class SoundFadeBy: (duration, volumeDelta, [effects]); effects false
// (absent) fades the music.
class lua_SoundFadeBy : public lua_ActionMembers<SoundFadeBy> {
public:
    static const char className[];
    static Lunar<lua_SoundFadeBy>::RegType methods[];

    lua_SoundFadeBy() = default;
    // Nothing, or the initialiser's arguments; autoreleased.
    explicit lua_SoundFadeBy(lua_State* L);
    static void checkConstructorArguments(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    using SoundFadeBy::initWithDuration;
    using SoundFadeBy::reverse;
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    // SoundFadeBy with the negated delta, same channel.
    int reverse(lua_State* L);
};
