#pragma once

#include <lua.hpp>

namespace engine {
class Sprite;
}

// The bodies of the engine sprite's script members (Sprite, LabelTTF):
// each works on the sprite's own engine state (no override of a wrapper
// runs) and answers the number of results.
namespace spriteScript {
int initWithFile(engine::Sprite& s, lua_State* L);
int initWithSpriteFrameName(engine::Sprite& s, lua_State* L);
int setAntiAlias(engine::Sprite& s, lua_State* L);
int getColor(engine::Sprite& s, lua_State* L);
int setColor(engine::Sprite& s, lua_State* L);
int setFlipX(engine::Sprite& s, lua_State* L);
int setFlipY(engine::Sprite& s, lua_State* L);
int isFlipX(engine::Sprite& s, lua_State* L);
int isFlipY(engine::Sprite& s, lua_State* L);
int setIsOpacityModifyRGB(engine::Sprite& s, lua_State* L);
int getIsOpacityModifyRGB(engine::Sprite& s, lua_State* L);
int setOpacity(engine::Sprite& s, lua_State* L);
int getOpacity(engine::Sprite& s, lua_State* L);
} // namespace spriteScript
