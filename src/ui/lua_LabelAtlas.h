#pragma once

#include "engine/label/CharMapLabel.h"
#include "src/binding/Lunar.h"

// Script class LabelAtlas: fixed-size glyph cells of a character-map image.
class lua_LabelAtlas : public engine::CharMapLabel {
public:
    static const char className[];
    static Lunar<lua_LabelAtlas>::RegType methods[];

    lua_LabelAtlas() = default;
    // initWithString with the arguments; autoreleased.
    explicit lua_LabelAtlas(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;

    // --- script methods, shared with the other character-map labels ---
    // (text, charMapFile, itemWidth, itemHeight, startChar): the cell size
    // must be numbers (a script error otherwise); a missing startChar
    // leaves the label uninitialised.
    int initWithString(lua_State* L);
    int setString(lua_State* L);
    int getString(lua_State* L);

    using engine::CharMapLabel::getString;
    using engine::CharMapLabel::initWithString;
    using engine::CharMapLabel::setString;

    // Script arguments of the character-map labels.
    static std::string textArgument(lua_State* L, int index);
};
