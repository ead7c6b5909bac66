#pragma once

#include "engine/scene/LayerColor.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchInterface.h"

// The colour layer of the script API: a base of the drawn rounded layers,
// never registered as a script class of its own. It keeps the engine
// layer's own touch handling (touches never reach Lua functions).
class lua_LayerColor : public engine::LayerColor, public lua_TouchInterface {
public:
    static const char className[];
    static Lunar<lua_LayerColor>::RegType methods[];

    lua_LayerColor() = default;
    // 4 arguments: a window-sized layer of that colour; 6: colour and size;
    // any other count: no init.
    explicit lua_LayerColor(lua_State* L);
    // The colour (and size) of the 4- and 6-argument forms are required
    // numbers.
    static void checkConstructorArguments(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }

    int setIsTouchEnabled(lua_State* L);
    int initWithColorWidthHeight(lua_State* L);
    int initWithColor(lua_State* L);
    int setOpacity(lua_State* L);
    int getOpacity(lua_State* L);
    int setColor(lua_State* L);
    int getColor(lua_State* L);
    int setContentSize(lua_State* L);
    using engine::LayerColor::getColor;
    using engine::LayerColor::getOpacity;
    using engine::LayerColor::initWithColor;
    using engine::LayerColor::setColor;
    using engine::LayerColor::setContentSize;
    using engine::LayerColor::setIsTouchEnabled;
    using engine::LayerColor::setOpacity;
    using lua_TouchInterface::getEnableLuaTouch;
    using lua_TouchInterface::setEnableLuaTouch;
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
    int getEnableLuaTouch(lua_State* L) { return lua_TouchInterface::getEnableLuaTouch(L); }

    // A colour channel argument: truncated, low 8 bits.
    static uint8_t byteArg(lua_State* L, int index);
    // The layer's colour with its opacity as alpha.
    engine::Color4B colorWithOpacity() const;
};

// The colour layer's script entries after the common node set, for the
// method tables of the classes built on it.
#define LUA_LAYER_COLOR_ENTRIES(Class)                                                                       \
    {"setIsTouchEnabled", &Class::setIsTouchEnabled},                                                        \
        {"initWithColorWidthHeight", &Class::initWithColorWidthHeight},                                      \
        {"initWithColor", &Class::initWithColor}, {"setOpacity", &Class::setOpacity},                        \
        {"getOpacity", &Class::getOpacity}, {"setColor", &Class::setColor}, {                                \
        "getColor", &Class::getColor                                                                         \
    }
