#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/ContentSizeTo.h"
#include "src/ui/lua_ActionMembers.h"

// Script class ContentSizeTo: (duration, width, height).
class lua_ContentSizeTo : public lua_ActionMembers<ContentSizeTo> {
public:
    static const char className[];
    static Lunar<lua_ContentSizeTo>::RegType methods[];

    lua_ContentSizeTo() = default;
    // Nothing, or (duration, width, height); autoreleased.
    explicit lua_ContentSizeTo(lua_State* L);
    static void checkConstructorArguments(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    using ContentSizeTo::initWithDuration;
    using ContentSizeTo::reverse;
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    // A ContentSizeTo of the same duration towards the same end size.
    int reverse(lua_State* L);
};
