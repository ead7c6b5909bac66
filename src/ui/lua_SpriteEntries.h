/*
 * Supplies rows for Lunar method tables as macros, so that two script classes can list the same
 * sprite methods without copying them. LUA_SPRITE_ENTRY makes one row, the standard list strings
 * such rows together, and the longest macro wraps that list with the node methods and the
 * remaining sprite methods. Nothing is compiled here: the names are resolved where a macro is
 * used, so lua_Sprite must be fully declared at that point. The cast in LUA_SPRITE_ENTRY picks the
 * overload taking a lua_State*, which matters for names that also exist with plain C++ parameters.
 */
#pragma once

#include "src/binding/NodeMethods.h"

// Method entries of the Sprite table shared with Button (whose table is the
// Sprite's up to setLuaTouchName). Members are named through lua_Sprite so
// that the same entries serve derived classes.
#define LUA_SPRITE_ENTRY(name, member)                                                                       \
    { name, static_cast<int (lua_Sprite::*)(lua_State*)>(&lua_Sprite::member) }

// The standard sprite methods, from initWithFile to getOpacity.
#define LUA_SPRITE_STANDARD_ENTRIES                                                                          \
    LUA_SPRITE_ENTRY("initWithFile", initWithFile),                                                          \
        LUA_SPRITE_ENTRY("initWithSpriteFrameName", initWithSpriteFrameName),                                \
        LUA_SPRITE_ENTRY("initWithSpriteFrame", initWithSpriteFrame),                                        \
        LUA_SPRITE_ENTRY("setAntiAlias", setAntiAlias), LUA_SPRITE_ENTRY("getColor", getColor),              \
        LUA_SPRITE_ENTRY("setColor", setColor), LUA_SPRITE_ENTRY("setFlipX", setFlipX),                      \
        LUA_SPRITE_ENTRY("setFlipY", setFlipY), LUA_SPRITE_ENTRY("isFlipX", isFlipX),                        \
        LUA_SPRITE_ENTRY("isFlipY", isFlipY),                                                                \
        LUA_SPRITE_ENTRY("setIsOpacityModifyRGB", setIsOpacityModifyRGB),                                    \
        LUA_SPRITE_ENTRY("getIsOpacityModifyRGB", getIsOpacityModifyRGB),                                    \
        LUA_SPRITE_ENTRY("setOpacity", setOpacity), LUA_SPRITE_ENTRY("getOpacity", getOpacity)

// Expands to rows without a trailing comma or a closing null row, so the table using it must add
// both. The four flip entries occur twice, in the standard list and again after the node methods;
// both rows name the same member, so either one leads to the same method. The last row takes its
// member from engine::Node and needs no cast through lua_Sprite. Keep line comments out of the
// body: the backslash would carry them over the following rows.
#define LUA_SPRITE_ENTRIES_TO_TOUCH_NAME                                                                     \
    LUA_SPRITE_STANDARD_ENTRIES, LUA_SPRITE_ENTRY("getContentSize", getContentSize),                         \
        LUA_SPRITE_ENTRY("getSpriteChildByTag", getSpriteChildByTag),                                        \
        LUA_SPRITE_ENTRY("setWhite", setWhite),                                                              \
        LUA_SPRITE_ENTRY("setOpacityWithChildren", setOpacityWithChildren), LUA_NODE_METHODS_AFTER_OBJECT,   \
        LUA_SPRITE_ENTRY("setFlipX", setFlipX), LUA_SPRITE_ENTRY("setFlipY", setFlipY),                      \
        LUA_SPRITE_ENTRY("isFlipX", isFlipX), LUA_SPRITE_ENTRY("isFlipY", isFlipY),                          \
        LUA_SPRITE_ENTRY("setGray", setGray), LUA_SPRITE_ENTRY("isGray", isGray),                            \
        LUA_SPRITE_ENTRY("setGlow", setGlow), LUA_SPRITE_ENTRY("setHue", setHue),                            \
        LUA_SPRITE_ENTRY("setSaturation", setSaturation), LUA_SPRITE_ENTRY("setLightness", setLightness),    \
        LUA_SPRITE_ENTRY("setDisplayFrame", setDisplayFrame),                                                \
        LUA_SPRITE_ENTRY("setEnableLuaTouch", setEnableLuaTouch),                                            \
        LUA_SPRITE_ENTRY("getEnableLuaTouch", getEnableLuaTouch), {                                          \
        "setLuaTouchName", &::engine::Node::luaSetLuaTouchName                                               \
    }
