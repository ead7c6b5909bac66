/*
 * Binds a bitmap-font label to scripts, turning line breaks into single line feeds before the text
 * reaches the engine label. Both initWithString and setString pass their text through normalise,
 * while the touch handling comes from the base template. The alignment and effect-colour entries
 * all lead to one method that does nothing, so scripts can call them on this class too.
 */
#include "src/ui/lua_LabelBMFont.h"

#include "src/binding/NodeMethods.h"

const char lua_LabelBMFont::className[] = "LabelBMFont";

Lunar<lua_LabelBMFont>::RegType lua_LabelBMFont::methods[] = {
    LUA_NODE_METHODS,
    LUA_LABEL_TOUCH_ENTRIES(lua_LabelBMFont),
    {"SetCoolTime", &lua_TouchProxy::SetCoolTime},
    {"initWithString", &lua_LabelBMFont::initWithString},
    {"setString", &lua_LabelBMFont::setString},
    {"getString", &lua_LabelBMFont::getString},
    {"setOpacity", &lua_LabelBMFont::setOpacity},
    {"setColor", &lua_LabelBMFont::setColor},
    {"setHorizontalAlignment", &lua_LabelBMFont::ignoreArguments},
    {"getHorizontalAlignment", &lua_LabelBMFont::ignoreArguments},
    {"setVerticalAlignment", &lua_LabelBMFont::ignoreArguments},
    {"getVerticalAlignment", &lua_LabelBMFont::ignoreArguments},
    {"setEffectColor", &lua_LabelBMFont::ignoreArguments},
    {nullptr, nullptr},
};

lua_LabelBMFont::lua_LabelBMFont(lua_State* L) {
    // First: an argument error leaves the constructor at once.
    autorelease();
    initWithString(L);
}

std::string lua_LabelBMFont::searchAndReplace(std::string text, const std::string& from,
                                              const std::string& to) {
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skipping the inserted text keeps the loop finite even when it contains the pattern, as
        // when "a" is replaced by "aa".
        pos += to.size();
    }
    return text;
}

std::string lua_LabelBMFont::normalise(const std::string& text) {
    // The inner call handles real carriage return and line feed pairs, the outer one a typed
    // backslash followed by n. Either pair shrinks from two characters to one; a carriage return
    // on its own stays.
    return searchAndReplace(searchAndReplace(text, "\r\n", "\n"), "\\n", "\n");
}

int lua_LabelBMFont::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelBMFont>::push(L, this, false);
    return 1;
}

int lua_LabelBMFont::initWithString(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    const char* font = lua_tostring(L, 2);
    // Without a font name the label is left as it was; a missing text, by contrast, counts as an
    // empty one.
    if (!font || !*font) return 0;
    engine::BitmapFontLabel::initWithString(normalise(text ? text : ""), font, kAutomaticWidth,
                                            engine::TextHAlignment::Left, engine::Point());
    return 0;
}

int lua_LabelBMFont::setString(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    engine::BitmapFontLabel::setString(normalise(text ? text : ""));
    return 0;
}

int lua_LabelBMFont::getString(lua_State* L) {
    lua_pushstring(L, m_sString.c_str());
    return 1;
}

int lua_LabelBMFont::setOpacity(lua_State* L) {
    engine::BitmapFontLabel::setOpacity(scriptByte(luaL_checknumber(L, 1)));
    return 0;
}

int lua_LabelBMFont::setColor(lua_State* L) {
    // The braces evaluate the components from left to right, and a non-number raises a script
    // error before the colour is changed. Values wrap to a byte: 256 becomes 0.
    engine::BitmapFontLabel::setColor(engine::Color3B{scriptByte(luaL_checknumber(L, 1)),
                                                      scriptByte(luaL_checknumber(L, 2)),
                                                      scriptByte(luaL_checknumber(L, 3))});
    return 0;
}

int lua_LabelBMFont::ignoreArguments(lua_State*) {
    // No values are returned, so the get entries mapped here yield nil when a script assigns their
    // result.
    return 0;
}
