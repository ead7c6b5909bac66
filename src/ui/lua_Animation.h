#pragma once

#include "engine/sprite/Animation.h"
#include "src/binding/Lunar.h"

// Script class Animation: the engine's frame animation, made from sprite
// frames or found in the shared animation cache by name.
class lua_Animation : public engine::Animation {
public:
    static const char className[];
    static Lunar<lua_Animation>::RegType methods[];

    lua_Animation() = default;
    // The script constructor: an empty animation, autoreleased.
    explicit lua_Animation(lua_State*) { autorelease(); }

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // An autoreleased animation of the frames, each `delay` seconds.
    static lua_Animation* animationWithFramesEx(const std::vector<engine::SpriteFrame*>& frames,
                                                float delay = 0);
    // Pushes the cached animation of the name (as an Animation when it is
    // one, else as what it is), nil when there is none.
    static int pushCached(lua_State* L, const char* name);

    // (any, table): writes elements 1 and 2 of the table to standard output.
    int PrintTable(lua_State* L);
    // (name), (name, duration), (name, frames) or (name, duration, frames).
    int animationWithName(lua_State* L);
};
