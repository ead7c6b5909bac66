#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// Where a letter is in the atlas (pixels of its page) and how it sits on
// a line: offsets from the pen and from the line's top, and the advance.
struct FontLetterDefinition {
    bool valid = false;
    int page = 0;
    float u = 0, v = 0, width = 0, height = 0;
    float offsetX = 0, offsetY = 0;
    float xAdvance = 0;
    // The glyph's box from the pen on the baseline (left, up).
    float bearingX = 0, bearingY = 0;
};

// The glyphs of one font file at one size (and outline width), rasterised
// by FreeType into pages of white-on-clear pixels as letters are asked for.
// New glyphs make the atlas dirty; updateTextures uploads the pages.
class FontAtlas : public Object {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 4;

    FontAtlas(const std::string& fontPath, float size, float outline);
    ~FontAtlas() override;
    // False when the font does not open at that size.
    bool init();

    // Rasterises the letters of text not yet in the atlas.
    void prepareLetters(const std::u32string& text);
    // The fill glyph, or (outline atlases) the outline glyph of c; null
    // when c has no glyph.
    const FontLetterDefinition* letter(char32_t c, bool outlineGlyph = false) const;
    float kerning(char32_t first, char32_t second) const;

    bool isDirty() const { return m_bDirty; }
    // Uploads the pages that changed; creates their textures.
    void updateTextures();
    Texture2D* getTexture(int page) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    const std::string& getFontPath() const { return m_sFontPath; }
    float getFontSize() const { return m_fSize; }
    float getOutline() const { return m_fOutline; }
    float getLineHeight() const { return m_fLineHeight; }
    float getAscender() const { return m_fAscender; }
    size_t letterCount() const { return m_letters.size(); }

private:
    struct Page {
        std::vector<std::uint8_t> pixels; // RGBA: white, coverage as alpha
        Texture2D* texture = nullptr;     // retained
        bool dirty = true;
    };
    void addLetter(char32_t c, bool outlineGlyph);
    bool reserve(int width, int height, int& x, int& y);

    std::string m_sFontPath;
    float m_fSize;
    float m_fOutline;
    float m_fLineHeight = 0;
    float m_fAscender = 0;
    bool m_bHasKerning = false;
    std::unordered_map<std::uint64_t, FontLetterDefinition> m_letters;
    std::vector<Page> m_pages;
    int m_penX = 0, m_penY = 0, m_rowHeight = 0;
    bool m_bDirty = false;
    bool m_bFullLogged = false;
};

} // namespace engine
