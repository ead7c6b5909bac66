#pragma once

#include "src/binding/Lunar.h"
#include "src/binding/LunarFacade.h"

// Script class TextureCache: a facade over the engine's shared texture
// cache; its script "release" deletes the facade.
class lua_TextureCache : public LunarFacade {
public:
    static const char className[];
    static Lunar<lua_TextureCache>::RegType methods[];

    lua_TextureCache() = default;
    explicit lua_TextureCache(lua_State*) {}
    ~lua_TextureCache() override = default;

    virtual int getObject(lua_State* L);
    // (file, flag): antialiased (true) or aliased parameters for the cached
    // texture of the file; nothing when it is not cached.
    int setAntiAliasTextures(lua_State* L);
    int removeUnusedTextures(lua_State* L);
    int release(lua_State* L);
    int removeAllTextures(lua_State* L);
    int dumpCachedTextureInfo(lua_State* L);
};
