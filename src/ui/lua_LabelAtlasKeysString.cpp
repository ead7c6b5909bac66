/*
 * Draws text from a grid of equal cells, where a character's cell is its position in a
 * script-supplied key string rather than its distance from a start character. The script's
 * initWithString stores the keys and then initialises the base label; updateAtlasValues later
 * looks up each character of the text there and fills one quad for it.
 */
#include "src/ui/lua_LabelAtlasKeysString.h"

#include "engine/sprite/TextureAtlas.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/lua_LabelAtlas.h"

const char lua_LabelAtlasKeysString::className[] = "LabelAtlasKeysString";

Lunar<lua_LabelAtlasKeysString>::RegType lua_LabelAtlasKeysString::methods[] = {
    LUA_NODE_METHODS,
    {"initWithString", &lua_LabelAtlasKeysString::initWithString},
    {"setString", &lua_LabelAtlasKeysString::setString},
    {"getString", &lua_LabelAtlasKeysString::getString},
    {nullptr, nullptr},
};

lua_LabelAtlasKeysString::lua_LabelAtlasKeysString(lua_State* L) {
    // First: an argument error leaves the constructor at once.
    autorelease();
    initWithString(L);
}

size_t lua_LabelAtlasKeysString::getKeysIndex(char c) const {
    const size_t i = m_sKeys.find(c);
    return i == std::string::npos ? 0 : i;
}

// Cell k of character i is its first place in the key string (as a byte).
void lua_LabelAtlasKeysString::updateAtlasValues() {
    // Returning here leaves the existing quads untouched, since they are removed only after this
    // check.
    if (!getTexture() || m_uItemsPerRow == 0) return;
    m_pTextureAtlas->removeAllQuads();
    // With the keys "+-0123456789", the text "-5" puts cell 1 in quad 0 and cell 7 in quad 1.
    for (size_t i = 0; i < m_sString.size(); ++i)
        updateCellQuad(i, static_cast<unsigned char>(getKeysIndex(m_sString[i])));
}

int lua_LabelAtlasKeysString::getObject(lua_State* L) {
    lua_pushlightuserdata(L, static_cast<engine::Node*>(this));
    return 1;
}

int lua_LabelAtlasKeysString::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelAtlasKeysString>::push(L, this, false);
    return 1;
}

int lua_LabelAtlasKeysString::initWithString(lua_State* L) {
    // The numbers are checked first, so a script error leaves the label unchanged. Fractions are
    // cut off: 16.9 becomes 16.
    const auto width = static_cast<unsigned>(static_cast<int>(luaL_checknumber(L, 3)));
    const auto height = static_cast<unsigned>(static_cast<int>(luaL_checknumber(L, 4)));
    const char* keys = lua_tostring(L, 5);
    if (!keys) return 0;
    // Stored before the base initialisation, because updateAtlasValues needs the keys to choose
    // cells.
    m_sKeys = keys;
    engine::CharMapLabel::initWithString(lua_LabelAtlas::textArgument(L, 1),
                                         lua_LabelAtlas::textArgument(L, 2), width, height,
                                         static_cast<unsigned char>(m_sKeys.empty() ? 0 : keys[0]));
    return 0;
}

int lua_LabelAtlasKeysString::setString(lua_State* L) {
    engine::CharMapLabel::setString(lua_LabelAtlas::textArgument(L, 1));
    return 0;
}

int lua_LabelAtlasKeysString::getString(lua_State* L) {
    lua_pushstring(L, m_sString.c_str());
    return 1;
}
