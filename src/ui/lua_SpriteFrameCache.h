#pragma once

#include "engine/base/Object.h"
#include "src/binding/Lunar.h"

// Script class SpriteFrameCache: a facade over the engine's sprite-frame
// cache. The first facade ever made is the shared one, held weakly: once a
// script has released it, the next facade asked for as the shared one
// takes its place, so the shared pointer never dangles.
class lua_SpriteFrameCache : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_SpriteFrameCache>::RegType methods[];

    lua_SpriteFrameCache();
    // Autoreleased, like every script-made object.
    explicit lua_SpriteFrameCache(lua_State* L);

    // The shared facade (made afresh, autoreleased, when the first one is
    // gone); null when none was ever made.
    static lua_SpriteFrameCache* shared();

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    // -> the shared facade, nil when none was made.
    int sharedSpriteFrameCache(lua_State* L);
    // (plist) or (any, plist): loads the sheet; other counts do nothing.
    int addSpriteFramesWithFile(lua_State* L);
    // name -> light userdata of the frame, the default frame for an
    // unknown name.
    int spriteFrameByName(lua_State* L);

private:
    static engine::WeakRef<lua_SpriteFrameCache> m_pShareMe;
    static bool s_bEverMade;
};

// Script global "removeUnusedSpriteFrames"(): drops the frames nothing uses.
int lua_removeUnusedSpriteFrames(lua_State* L);
