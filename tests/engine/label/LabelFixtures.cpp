/*
 * Makes the files that label tests load: a small bitmap font, parsed from the text below and
 * written out, and a picture of coloured cells. Both go into the caller's directory, and their
 * paths are returned.
 */
#include "LabelFixtures.h"

#include "BitmapFontWriter.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace engine::test {

namespace {

// The '#' line is a comment only because no glyph has begun; later such lines are pixel rows.
// Digits give no yoffset, so they stand on the base line at 10 - 7 = 3.
const char* kDigits = R"(font lineHeight=12 base=10
# five by seven digits
glyph 0 advance=6
.###.
#...#
#..##
#.#.#
##..#
#...#
.###.

glyph 1 advance=6
..#..
.##..
..#..
..#..
..#..
..#..
.###.

glyph 2 advance=6
.###.
#...#
....#
...#.
..#..
.#...
#####

glyph 3 advance=6
####.
....#
....#
.###.
....#
....#
####.

glyph 4 advance=6
...#.
..##.
.#.#.
#..#.
#####
...#.
...#.

glyph 5 advance=6
#####
#....
####.
....#
....#
#...#
.###.

glyph 6 advance=6
.###.
#....
#....
####.
#...#
#...#
.###.

glyph 7 advance=6
#####
....#
...#.
..#..
.#...
.#...
.#...

glyph 8 advance=6
.###.
#...#
#...#
.###.
#...#
#...#
.###.

glyph 9 advance=6
.###.
#...#
#...#
.####
....#
....#
.###.

glyph + advance=6
.....
..#..
..#..
#####
..#..
..#..
.....

glyph W advance=8
#.....#
#.....#
#.....#
#..#..#
#.#.#.#
##...##
#.....#

glyph space advance=3

glyph U+4E00 advance=8 yoffset=6
#######

kerning 1 1 -1
)";

} // namespace

std::string writeDigitsFont(const std::string& dir) {
    fixtures::FontDescription font;
    std::string error;
    const std::string path = dir + "/digits.fnt";
    // Whichever step fails has filled error; throwing stops the test before it loads a font that
    // isn't there.
    if (!fixtures::parseFontDescription(kDigits, font, error) ||
        !fixtures::writeBitmapFont(font, path, error))
        throw std::runtime_error(error);
    return path;
}

std::string writeCellMap(const std::string& dir) {
    const std::uint32_t colors[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                     0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x808080};
    const int w = 32, h = 16;
    std::vector<std::uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel (12, 9) lies in cell (9 / 8) * 4 + 12 / 8 = 5, which is magenta.
            const std::uint32_t c = colors[(y / 8) * 4 + x / 8];
            std::uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(c >> 16);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c);
            p[3] = 255;
        }
    const std::string path = dir + "/cells.png";
    fixtures::writePng(path, w, h, px);
    return path;
}

// This font must be installed on the machine; the fixtures don't write it.
std::string testTtf() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

} // namespace engine::test
