#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace engine {

// One glyph of a bitmap font: its rectangle in the page (pixels), where it
// sits from the pen and the line's top, and the pen's advance.
struct BitmapFontChar {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

// A parsed text .fnt file (engine/label/FORMAT.md): the common metrics,
// the one page image and the glyphs and kerning pairs.
class BitmapFontConfiguration : public Object {
public:
    // Autoreleased; null (with a log line) when the file cannot be read
    // or is not a usable font.
    static BitmapFontConfiguration* create(const std::string& fntFile);

    bool initWithFNTfile(const std::string& fntFile);
    // Parses the text of a .fnt file; the page file is taken relative to
    // fntPath's folder. False (with a log line) without a "common" line or
    // a usable page 0.
    bool parse(const std::string& text, const std::string& fntPath);

    const BitmapFontChar* charFor(char32_t c) const;
    int kerningAmount(char32_t first, char32_t second) const;
    bool hasKerning() const { return !m_kerning.empty(); }

    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    int getScaleW() const { return m_scaleW; }
    int getScaleH() const { return m_scaleH; }
    int getFontSize() const { return m_fontSize; }
    // The page image's path (relative names resolved against the .fnt).
    const std::string& getAtlasName() const { return m_atlasName; }
    size_t charCount() const { return m_chars.size(); }

private:
    void parseLine(const std::string& line);

    int m_lineHeight = 0, m_base = 0, m_scaleW = 0, m_scaleH = 0, m_fontSize = 0;
    bool m_hasCommon = false;
    std::string m_folder;
    std::string m_atlasName;
    std::unordered_map<char32_t, BitmapFontChar> m_chars;
    std::map<std::uint64_t, int> m_kerning;
};

// The parsed bitmap fonts by full path.
class BitmapFontCache {
public:
    // The cached configuration, or a new one read from the file (null when
    // it cannot be read).
    static BitmapFontConfiguration* configurationFor(const std::string& fntFile);
    static void removeConfiguration(const std::string& fntFile);
    static size_t count();
    static void purge();
};

} // namespace engine
