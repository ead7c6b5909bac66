#pragma once

#include "engine/label/CharMapLabel.h"
#include "src/binding/Lunar.h"

#include <string>

// Script class LabelAtlasKeysString: a character map whose cells hold the
// characters of a key string, in order.
class lua_LabelAtlasKeysString : public engine::CharMapLabel {
public:
    static const char className[];
    static Lunar<lua_LabelAtlasKeysString>::RegType methods[];

    lua_LabelAtlasKeysString() = default;
    // initWithString with the arguments; autoreleased.
    explicit lua_LabelAtlasKeysString(lua_State* L);

    // The first cell of c in the key string; 0 when it has none.
    size_t getKeysIndex(char c) const;
    const std::string& getKeys() const { return m_sKeys; }

    void updateAtlasValues() override;
    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;

    // --- script methods ---
    // (text, atlasFile, itemWidth, itemHeight, keyString)
    int initWithString(lua_State* L);
    int setString(lua_State* L);
    int getString(lua_State* L);

    using engine::CharMapLabel::getString;
    using engine::CharMapLabel::initWithString;
    using engine::CharMapLabel::setString;

private:
    std::string m_sKeys;
};
