#include "BitmapFontWriter.h"
#include "LabelFixtures.h"

#include "engine/label/BitmapFontConfiguration.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace engine
