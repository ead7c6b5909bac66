/*
 * Turns script arguments into the engine colour layer's calls for colour, opacity, size and touch
 * switch. Colour channels pass through byteArg, which raises a Lua error on a non-number, while
 * setContentSize reads its two numbers leniently. Classes built on this one reuse the script
 * forms, and colorWithOpacity gives them the colour to draw with.
 */
#include "src/ui/lua_LayerColor.h"

#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"

const char lua_LayerColor::className[] = "LayerColor";

Lunar<lua_LayerColor>::RegType lua_LayerColor::methods[] = {
    LUA_NODE_METHODS,
    LUA_LAYER_COLOR_ENTRIES(lua_LayerColor),
    {"setContentSize", &lua_LayerColor::setContentSize},
    {nullptr, nullptr},
};

lua_LayerColor::lua_LayerColor(lua_State* L) {
    const int args = lua_gettop(L);
    if (args == 4)
        initWithColor(L);
    else if (args == 6)
        initWithColorWidthHeight(L);
    autorelease();
}

// Static, so it can run before an object exists: a bad argument then raises its Lua error with
// nothing half built. Other counts pass unchecked, since the constructor reads no argument for
// them.
void lua_LayerColor::checkConstructorArguments(lua_State* L) {
    const int args = lua_gettop(L);
    if (args != 4 && args != 6) return;
    for (int i = 1; i <= args; ++i)
        luaL_checknumber(L, i);
}

// For example 300 gives 44, -1 gives 255 and 127.9 gives 127; a missing argument raises a Lua
// error.
uint8_t lua_LayerColor::byteArg(lua_State* L, int index) {
    return static_cast<uint8_t>(static_cast<int64_t>(luaL_checknumber(L, index)) & 0xff);
}

// Reads the displayed colour and opacity, not the pair that the script getters return.
engine::Color4B lua_LayerColor::colorWithOpacity() const {
    const engine::Color3B& c = getDisplayedColor();
    return engine::Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
}

int lua_LayerColor::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_LayerColor::pushMeToLua(lua_State* L) {
    Lunar<lua_LayerColor>::push(L, this, false);
    return 1;
}

int lua_LayerColor::setIsTouchEnabled(lua_State* L) {
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_LayerColor::initWithColorWidthHeight(lua_State* L) {
    const engine::Color4B colour{byteArg(L, 1), byteArg(L, 2), byteArg(L, 3), byteArg(L, 4)};
    initWithColor(colour, static_cast<float>(luaL_checknumber(L, 5)),
                  static_cast<float>(luaL_checknumber(L, 6)));
    return 0;
}

int lua_LayerColor::initWithColor(lua_State* L) {
    initWithColor(engine::Color4B{byteArg(L, 1), byteArg(L, 2), byteArg(L, 3), byteArg(L, 4)});
    return 0;
}

int lua_LayerColor::setOpacity(lua_State* L) {
    setOpacity(byteArg(L, 1));
    return 0;
}

int lua_LayerColor::getOpacity(lua_State* L) {
    lua_pushnumber(L, getOpacity());
    return 1;
}

int lua_LayerColor::setColor(lua_State* L) {
    setColor(engine::Color3B{byteArg(L, 1), byteArg(L, 2), byteArg(L, 3)});
    return 0;
}

int lua_LayerColor::getColor(lua_State* L) {
    const engine::Color3B& c = getColor();
    lua_pushnumber(L, c.r);
    lua_pushnumber(L, c.g);
    lua_pushnumber(L, c.b);
    return 3;
}

int lua_LayerColor::setContentSize(lua_State* L) {
    setContentSize(
        engine::Size(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2))));
    return 0;
}
