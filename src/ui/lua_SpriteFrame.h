#pragma once

#include "engine/sprite/SpriteFrame.h"
#include "src/binding/Lunar.h"

// Script class SpriteFrame: an empty frame; no script methods.
class lua_SpriteFrame : public engine::SpriteFrame {
public:
    static const char className[];
    static Lunar<lua_SpriteFrame>::RegType methods[];

    lua_SpriteFrame() = default;
    // Autoreleased, like every script-made object.
    explicit lua_SpriteFrame(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
};
