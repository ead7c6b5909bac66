#pragma once

#include "engine/label/CharMapLabel.h"
#include "src/binding/Lunar.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Image;
}

// Script class LabelAtlasAutoSplite: a character map of glyphs of their own
// widths, one per key-string character, measured from the image: on its top
// row, runs of pixels unlike the top-left (separator) pixel are the glyphs,
// each without its first and last column.
class lua_LabelAtlasAutoSplite : public engine::CharMapLabel {
public:
    using Range = std::pair<int, int>; // first and last pixel column

    static const char className[];
    static Lunar<lua_LabelAtlasAutoSplite>::RegType methods[];

    lua_LabelAtlasAutoSplite() = default;
    // initWithString_ with the arguments; autoreleased.
    explicit lua_LabelAtlasAutoSplite(lua_State* L);

    // False (label uninitialised) when the image does not decode or the
    // key string is empty.
    bool initWithString_(const std::string& text, const std::string& imageFile, const std::string& keyString);
    void initSpliteData(const engine::Image& image);
    // The next glyph run at or after start, before end; false when none.
    bool searchNextRange(const engine::Image& image, int& start, int& end) const;
    size_t getKeysIndex(char c) const;

    // The variable-width layout: x offsets per character, content size.
    void setString(const std::string& text) override;
    void updateAtlasValues() override;

    const std::vector<Range>& getRanges() const { return m_ranges; }
    const std::vector<std::int32_t>& getOffsets() const { return m_offsets; }

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;

    // --- script methods ---
    int initWithString(lua_State* L);
    int setString(lua_State* L);
    int getString(lua_State* L);
    int setOpacity(lua_State* L);
    int getOpacity(lua_State* L);

    using engine::CharMapLabel::getOpacity;
    using engine::CharMapLabel::getString;
    using engine::CharMapLabel::setOpacity;

private:
    std::vector<Range> m_ranges;
    std::vector<std::int32_t> m_offsets;
    std::string m_sKeys;
    std::uint32_t m_separator = 0;
};
