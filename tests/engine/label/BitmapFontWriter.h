#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A bitmap font drawn as text (the compact description):
//
//   font lineHeight=12 base=10 [color=RRGGBB]
//   glyph 0 [advance=N] [xoffset=N] [yoffset=N]
//   .##.
//   #..#
//   ...                     (rows until an empty line; '#' opaque,
//                            '+' half, '.' or ' ' clear)
//   glyph space advance=4   (no rows: a glyph that draws nothing)
//   glyph U+4E00 ...        (any code point)
//   kerning A V -1
//
// Lines starting with '#' before a glyph are comments. A glyph's advance
// defaults to its width + 1 and its yoffset sits it on the base line.
struct FontGlyph {
    char32_t id = 0;
    std::vector<std::string> rows;
    int advance = -1;
    int xOffset = 0;
    int yOffset = -1;
};

struct FontKerning {
    char32_t first = 0, second = 0;
    int amount = 0;
};

struct FontDescription {
    int lineHeight = 0;
    int base = 0;
    std::uint32_t color = 0xFFFFFF;
    std::vector<FontGlyph> glyphs;
    std::vector<FontKerning> kerning;
};

bool parseFontDescription(const std::string& text, FontDescription& out, std::string& error);

// Writes fntPath and its page image (fntPath with ".png" for ".fnt") with
// the glyphs in one row, one clear pixel apart.
bool writeBitmapFont(const FontDescription& font, const std::string& fntPath, std::string& error);

// Writes the glyphs as a character atlas (pngPath): one row of cells of
// cellWidth x cellHeight, the first glyph's code point in the first cell and
// each later glyph in the cell of its code point, so the glyphs must follow
// each other without a gap. A glyph is centred across its cell (moved by its
// xoffset) and sits on the base line (or at its yoffset from the top).
bool writeCharAtlas(const FontDescription& font, const std::string& pngPath, int cellWidth, int cellHeight,
                    std::string& error);

// RGBA pixels (top row first) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace fixtures
