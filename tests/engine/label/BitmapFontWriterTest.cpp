#include "BitmapFontWriter.h"
#include "LabelFixtures.h"

#include "engine/label/BitmapFontConfiguration.h"
#include "engine/sprite/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The writer's output is read back by the engine's own reader.
TEST(BitmapFontWriterTest, WrittenFontReadsBack) {
    const auto dir = std::filesystem::temp_directory_path() / "vek2_fnt_writer";
    std::filesystem::create_directories(dir);
    const std::string fnt = test::writeDigitsFont(dir.string());
    std::ifstream in(fnt);
    std::stringstream text;
    text << in.rdbuf();
    BitmapFontConfiguration config;
    ASSERT_TRUE(config.parse(text.str(), fnt));
    EXPECT_EQ(config.getLineHeight(), 12);
    EXPECT_EQ(config.getBase(), 10);
    EXPECT_EQ(config.getAtlasName(), (dir / "digits.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "digits.png"));
    EXPECT_EQ(config.charCount(), 14u);
    const BitmapFontChar* zero = config.charFor('0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->width, 5);
    EXPECT_EQ(zero->height, 7);
    EXPECT_EQ(zero->yOffset, 3); // sits on the base line
    EXPECT_EQ(zero->xAdvance, 6);
    const BitmapFontChar* space = config.charFor(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->xAdvance, 3);
    EXPECT_EQ(config.charFor(0x4E00)->yOffset, 6);
    EXPECT_EQ(config.kerningAmount('1', '1'), -1);
    // Glyphs sit one clear pixel apart in one row.
    EXPECT_EQ(config.charFor('1')->x, zero->x + 6);
}

TEST(BitmapFontWriterTest, BadDescriptionsAreReported) {
    for (const char* text :
         {"glyph 0\n#\n", "font lineHeight=8\nwhat\n", "font lineHeight=8\nglyph toolong\n"}) {
        fixtures::FontDescription font;
        std::string error;
        EXPECT_FALSE(fixtures::parseFontDescription(text, font, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// A character atlas: one row of cells from the first glyph on, each glyph
// centred across its cell (moved by its xoffset) and standing on the base
// line, so a character map label finds code point c in cell c - first.
TEST(BitmapFontWriterTest, CharAtlasPutsEachGlyphInTheCellOfItsCodePoint) {
    const auto dir = std::filesystem::temp_directory_path() / "vek2_fnt_writer";
    std::filesystem::create_directories(dir);
    fixtures::FontDescription font;
    std::string error;
    ASSERT_TRUE(fixtures::parseFontDescription("font lineHeight=8 base=7 color=FF0000\n"
                                               "glyph 7\n##\n##\n\n"
                                               "glyph 8 xoffset=1\n#\n\n"
                                               "glyph 9 yoffset=0\n+\n",
                                               font, error))
        << error;
    const std::string png = (dir / "atlas.png").string();
    ASSERT_TRUE(fixtures::writeCharAtlas(font, png, 6, 8, error)) << error;
    Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    ASSERT_EQ(image.getWidth(), 18);
    ASSERT_EQ(image.getHeight(), 8);
    const auto alpha = [&](int x, int y) {
        return image.getData()[(static_cast<size_t>(y) * 18 + x) * 4 + 3];
    };
    std::vector<std::pair<int, int>> opaque;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 18; ++x)
            if (alpha(x, y) > 0) opaque.emplace_back(x, y);
    // '7': columns 2..3 of cell 0, rows 5..6 (base 7); '8': column 6 + 2 + 1,
    // row 6; '9': half opaque at column 12 + 2, row 0.
    const std::vector<std::pair<int, int>> expected{{2, 5}, {3, 5}, {2, 6}, {3, 6}, {9, 6}, {14, 0}};
    std::vector<std::pair<int, int>> sorted = expected;
    std::sort(sorted.begin(), sorted.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(opaque, sorted);
    EXPECT_EQ(alpha(14, 0), 128);
    EXPECT_EQ(image.getData()[(5 * 18 + 2) * 4], 255); // red
}

TEST(BitmapFontWriterTest, AnAtlasRefusesGapsAndGlyphsBeyondTheirCell) {
    const auto dir = std::filesystem::temp_directory_path() / "vek2_fnt_writer";
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        int width, height;
    } cases[] = {
        {"font lineHeight=4 base=3\nglyph 0\n#\n\nglyph 2\n#\n", 4, 4}, // no '1'
        {"font lineHeight=4 base=3\nglyph 0\n#####\n", 4, 4},           // wider than the cell
        {"font lineHeight=4 base=3\nglyph 0 yoffset=3\n#\n#\n", 4, 4},  // below the cell
        {"font lineHeight=4 base=3\nglyph 0 xoffset=-3\n#\n", 4, 4},    // left of the cell
        {"font lineHeight=4 base=3\nglyph 0\n#\n", 0, 4},               // no cell
    };
    for (const auto& c : cases) {
        fixtures::FontDescription font;
        std::string error;
        ASSERT_TRUE(fixtures::parseFontDescription(c.text, font, error)) << c.text;
        EXPECT_FALSE(fixtures::writeCharAtlas(font, (dir / "bad.png").string(), c.width, c.height, error))
            << c.text;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace engine
