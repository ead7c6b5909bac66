/*
 * Carries out the sprite calls of scripts: arguments are read from the Lua stack, applied to the
 * sprite, and results pushed back. The sprite comes as a reference, so the first script argument
 * is at index 1. How strictly an argument is read differs from one function to the next.
 */
#include "src/binding/SpriteScriptMembers.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "src/binding/lua_tobooleanEx.h"

#include <cstdint>

namespace spriteScript {

namespace {
std::uint8_t byteOf(double value) {
    return static_cast<std::uint8_t>(static_cast<int>(value) & 0xff);
}
} // namespace

int initWithFile(engine::Sprite& s, lua_State* L) {
    // Only a real string is accepted; for anything else, even a number, the script gets no result
    // instead of false.
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    lua_pushboolean(L, s.engine::Sprite::initWithFile(lua_tostring(L, 1)));
    return 1;
}

int initWithSpriteFrameName(engine::Sprite& s, lua_State* L) {
    // A number passes here, since lua_tostring converts it; nil or a table gives null and the
    // answer false.
    const char* name = lua_tostring(L, 1);
    lua_pushboolean(L, name && s.engine::Sprite::initWithSpriteFrameName(name));
    return 1;
}

int setAntiAlias(engine::Sprite& s, lua_State* L) {
    engine::Texture2D* texture = s.getTexture();
    if (texture && texture->getName()) {
        if (lua_toboolean(L, 1))
            texture->setAntiAliasTexParameters();
        else
            texture->setAliasTexParameters();
    }
    return 0;
}

int getColor(engine::Sprite& s, lua_State* L) {
    const engine::Color3B color = s.engine::Sprite::getColor();
    lua_pushnumber(L, color.r);
    lua_pushnumber(L, color.g);
    lua_pushnumber(L, color.b);
    return 3;
}

int setColor(engine::Sprite& s, lua_State* L) {
    // A component that is not a number raises a Lua error before setColor runs, so the old color
    // stays.
    s.engine::Sprite::setColor(engine::Color3B{byteOf(luaL_checknumber(L, 1)), byteOf(luaL_checknumber(L, 2)),
                                               byteOf(luaL_checknumber(L, 3))});
    return 0;
}

int setFlipX(engine::Sprite& s, lua_State* L) {
    s.engine::Sprite::setFlipX(lua_tobooleanEx(L, 1));
    return 0;
}

int setFlipY(engine::Sprite& s, lua_State* L) {
    s.engine::Sprite::setFlipY(lua_tobooleanEx(L, 1));
    return 0;
}

int isFlipX(engine::Sprite& s, lua_State* L) {
    lua_pushboolean(L, s.engine::Sprite::isFlipX());
    return 1;
}

int isFlipY(engine::Sprite& s, lua_State* L) {
    lua_pushboolean(L, s.engine::Sprite::isFlipY());
    return 1;
}

int setIsOpacityModifyRGB(engine::Sprite& s, lua_State* L) {
    // Plain Lua truth: the number 0 turns this on, whereas it turns a flip off.
    s.setOpacityModifyRGB(lua_toboolean(L, 1));
    return 0;
}

int getIsOpacityModifyRGB(engine::Sprite& s, lua_State* L) {
    lua_pushboolean(L, s.isOpacityModifyRGB());
    return 1;
}

int setOpacity(engine::Sprite& s, lua_State* L) {
    // lua_tonumber gives 0 for a value that is no number, so a missing argument makes the sprite
    // fully transparent.
    s.engine::Sprite::setOpacity(byteOf(lua_tonumber(L, 1)));
    return 0;
}

int getOpacity(engine::Sprite& s, lua_State* L) {
    lua_pushnumber(L, s.engine::Sprite::getOpacity());
    return 1;
}

} // namespace spriteScript
