/*
 * Forwards script calls to the engine's shared texture cache. The facade has no state of its own,
 * so several can exist side by side and all act on the same textures. Deleting one through release
 * leaves the cache as it was.
 */
#include "src/ui/lua_TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

const char lua_TextureCache::className[] = "TextureCache";

Lunar<lua_TextureCache>::RegType lua_TextureCache::methods[] = {
    {"setAntiAliasTextures", &lua_TextureCache::setAntiAliasTextures},
    {"removeUnusedTextures", &lua_TextureCache::removeUnusedTextures},
    {"release", &lua_TextureCache::release},
    {"removeAllTextures", &lua_TextureCache::removeAllTextures},
    {"dumpCachedTextureInfo", &lua_TextureCache::dumpCachedTextureInfo},
    {nullptr, nullptr},
};

namespace {
engine::TextureCache* textures() {
    return engine::TextureCache::sharedTextureCache();
}
} // namespace

int lua_TextureCache::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_TextureCache::setAntiAliasTextures(lua_State* L) {
    const char* file = luaL_checkstring(L, 1);
    // The cache is searched by full path, so the script's file name has to be resolved first.
    const std::string path = engine::FileUtils::sharedFileUtils()->fullPathForFilename(file);
    engine::Texture2D* texture = textures()->textureForKey(path);
    if (!texture) return 0;
    // Lua truth applies: a missing flag or nil selects aliased parameters, while the number 0
    // counts as true.
    if (lua_toboolean(L, 2))
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    return 0;
}

int lua_TextureCache::removeUnusedTextures(lua_State*) {
    textures()->removeUnusedTextures();
    return 0;
}

int lua_TextureCache::release(lua_State*) {
    // The facade must come from new, and no member may be touched after this; pointers handed out
    // by getObject become invalid.
    delete this;
    return 0;
}

int lua_TextureCache::removeAllTextures(lua_State*) {
    textures()->removeAllTextures();
    return 0;
}

int lua_TextureCache::dumpCachedTextureInfo(lua_State*) {
    textures()->dumpCachedTextureInfo();
    return 0;
}
