/*
 * Lets Lua scripts set up a character-map label and read or change its text. The script
 * constructor and initWithString take the same five arguments: text, map file, item width, item
 * height and first character.
 */
#include "src/ui/lua_LabelAtlas.h"

#include "src/binding/NodeMethods.h"

const char lua_LabelAtlas::className[] = "LabelAtlas";

Lunar<lua_LabelAtlas>::RegType lua_LabelAtlas::methods[] = {
    LUA_NODE_METHODS,
    {"initWithString", &lua_LabelAtlas::initWithString},
    {"setString", &lua_LabelAtlas::setString},
    {"getString", &lua_LabelAtlas::getString},
    {nullptr, nullptr},
};

lua_LabelAtlas::lua_LabelAtlas(lua_State* L) {
    // First: an argument error leaves the constructor at once.
    autorelease();
    initWithString(L);
}

std::string lua_LabelAtlas::textArgument(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? text : "";
}

int lua_LabelAtlas::getObject(lua_State* L) {
    // Cast to Node first, since a base pointer can differ from this; whoever reads the light
    // userdata must treat it as a Node.
    lua_pushlightuserdata(L, static_cast<engine::Node*>(this));
    return 1;
}

int lua_LabelAtlas::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelAtlas>::push(L, this, false);
    return 1;
}

int lua_LabelAtlas::initWithString(lua_State* L) {
    const auto width = static_cast<unsigned>(static_cast<int>(luaL_checknumber(L, 3)));
    const auto height = static_cast<unsigned>(static_cast<int>(luaL_checknumber(L, 4)));
    const char* start = lua_tostring(L, 5);
    // Without a first character the label is left uninitialised, though width and height have
    // already been checked.
    if (!start) return 0;
    // Only the first byte of the start string counts: "0" passes 48. The unsigned cast keeps bytes
    // above 127 positive.
    engine::CharMapLabel::initWithString(textArgument(L, 1), textArgument(L, 2), width, height,
                                         static_cast<unsigned char>(start[0]));
    return 0;
}

int lua_LabelAtlas::setString(lua_State* L) {
    engine::CharMapLabel::setString(textArgument(L, 1));
    return 0;
}

int lua_LabelAtlas::getString(lua_State* L) {
    lua_pushstring(L, m_sString.c_str());
    return 1;
}
