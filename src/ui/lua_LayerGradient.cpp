/*
 * Lets scripts build and change an engine gradient layer. The Lua forms read numbers from the
 * stack, pack them into engine colours, points and sizes, and pass these to the inherited overload
 * of the same name. The constructor reuses those Lua forms, and copying rebuilds the gradient from
 * the getters of the current one.
 */
#include "src/ui/lua_LayerGradient.h"

#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"

const char lua_LayerGradient::className[] = "LayerGradient";

Lunar<lua_LayerGradient>::RegType lua_LayerGradient::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_LayerGradient::setIsTouchEnabled},
    {"initWithColor", &lua_LayerGradient::initWithColor},
    {"setContentSize", &lua_LayerGradient::setContentSize},
    {nullptr, nullptr},
};

namespace {
// Drops the fraction and keeps the low eight bits, so 256 gives 0 and -1 gives 255; a value that
// is not a number raises a Lua error.
uint8_t byteArg(lua_State* L, int index) {
    return static_cast<uint8_t>(static_cast<int>(luaL_checknumber(L, index)) & 0xff);
}
} // namespace

lua_LayerGradient::lua_LayerGradient(lua_State* L) {
    // Any other count leaves the layer as default construction made it.
    const int args = lua_gettop(L);
    if (args == 2)
        setContentSize(L);
    else if (args == 10)
        initWithColor(L);
    autorelease();
}

int lua_LayerGradient::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_LayerGradient::pushMeToLua(lua_State* L) {
    Lunar<lua_LayerGradient>::push(L, this, false);
    return 1;
}

engine::Object* lua_LayerGradient::copyWithZone(engine::CopyZone* zone) {
    // A zone object of another class fails the cast and counts as absent, so a new layer is made.
    auto* copy = zone && zone->object ? dynamic_cast<lua_LayerGradient*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) copy = new lua_LayerGradient();
    const engine::Color3B start = getStartColor(), end = getEndColor();
    copy->initWithColor(engine::Color4B{start.r, start.g, start.b, getStartOpacity()},
                        engine::Color4B{end.r, end.g, end.b, getEndOpacity()}, getVector());
    copyNodeStateInto(copy);
    if (madeHere) copyAllSpriteChild(copy);
    return copy;
}

int lua_LayerGradient::setIsTouchEnabled(lua_State* L) {
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_LayerGradient::initWithColor(lua_State* L) {
    const engine::Color4B start{byteArg(L, 1), byteArg(L, 2), byteArg(L, 3), byteArg(L, 4)};
    const engine::Color4B end{byteArg(L, 5), byteArg(L, 6), byteArg(L, 7), byteArg(L, 8)};
    const engine::Point direction(static_cast<float>(luaL_checknumber(L, 9)),
                                  static_cast<float>(luaL_checknumber(L, 10)));
    const bool ok = initWithColor(start, end, direction);
    // Zero is true in Lua, so a script has to compare the result with 0.
    lua_pushnumber(L, ok ? 1 : 0);
    return 1;
}

int lua_LayerGradient::setContentSize(lua_State* L) {
    setContentSize(
        engine::Size(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2))));
    return 0;
}
