/*
 * Feeds font descriptions in the text .fnt format to BitmapFontConfiguration::parse() and checks
 * what can be read back. One complete sample covers metrics, page, glyphs and kerning, a table
 * covers which fonts are accepted, and the last test covers numbers too large to store. No file is
 * opened: the path given to parse() serves to place the page image.
 */
#include "engine/label/BitmapFontConfiguration.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Mixes both line endings, runs of spaces, a page name with a space in it and a missing chnl
// field, all of which the parser must cope with.
const char* kFont =
    "info face=\"Some Font\" size=20 bold=0\r\n"
    "common lineHeight=24 base=19 scaleW=128 scaleH=64 pages=1\r\n"
    "page id=0 file=\"my page.png\"\r\n"
    "chars count=3\n"
    "char id=65   x=1  y=2  width=10 height=12 xoffset=-1 yoffset=3 xadvance=11 page=0 chnl=15\n"
    "char id=19968 x=20 y=0 width=16 height=16 xoffset=0 yoffset=2 xadvance=17 page=0\n"
    "char id=66 x=5 y=5 width=-3 height=4 xoffset=0 yoffset=0 xadvance=4 page=0\n"
    "char id=67 x=5 y=5 width=3 height=4 xoffset=0 yoffset=0 xadvance=4 page=1\n"
    "kernings count=1\n"
    "kerning first=65 second=19968 amount=-2\n";

TEST(BitmapFontConfigurationTest, ReadsMetricsPageGlyphsAndKerning) {
    BitmapFontConfiguration config;
    ASSERT_TRUE(config.parse(kFont, "fonts/ui/some.fnt"));
    EXPECT_EQ(config.getLineHeight(), 24);
    EXPECT_EQ(config.getBase(), 19);
    EXPECT_EQ(config.getScaleW(), 128);
    EXPECT_EQ(config.getScaleH(), 64);
    EXPECT_EQ(config.getFontSize(), 20);
    // The page name is joined to the directory of the .fnt path.
    EXPECT_EQ(config.getAtlasName(), "fonts/ui/my page.png");
    const BitmapFontChar* a = config.charFor('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->height, 12);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 3);
    EXPECT_EQ(a->xAdvance, 11);
    // 0x4E00 is the 19968 of the sample.
    ASSERT_NE(config.charFor(0x4E00), nullptr);
    EXPECT_EQ(config.charFor('B'), nullptr); // a negative width is refused
    EXPECT_EQ(config.charFor('C'), nullptr); // only page 0 is used
    EXPECT_EQ(config.kerningAmount('A', 0x4E00), -2);
    // Kerning belongs to an ordered pair, so the reverse order gives 0.
    EXPECT_EQ(config.kerningAmount(0x4E00, 'A'), 0);
}

// A page path may not be absolute or have ".." as one of its parts, even behind a subdirectory.
// Two dots inside a name, as in "a..png", are fine.
TEST(BitmapFontConfigurationTest, RefusesFontsWithoutCommonLineOrUsablePage) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"common lineHeight=10\npage id=0 file=\"a.png\"\n", true},
        {"page id=0 file=\"a.png\"\n", false},
        {"common lineHeight=10\n", false},
        {"common lineHeight=10\npage id=1 file=\"a.png\"\n", false},
        {"common lineHeight=10\npage id=0 file=\"../a.png\"\n", false},
        {"common lineHeight=10\npage id=0 file=\"sub/../../a.png\"\n", false},
        {"common lineHeight=10\npage id=0 file=\"/etc/a.png\"\n", false},
        {"common lineHeight=10\npage id=0 file=\"sub/a..png\"\n", true},
        {"", false},
    };
    for (const Case& c : cases) {
        BitmapFontConfiguration config;
        EXPECT_EQ(config.parse(c.text, "f/x.fnt"), c.accepted) << c.text;
    }
}

TEST(BitmapFontConfigurationTest, HugeNumbersAreClamped) {
    BitmapFontConfiguration config;
    ASSERT_TRUE(config.parse("common lineHeight=99999999999999999999\npage id=0 file=a.png\n"
                             "char id=48 x=0 y=0 width=99999999999 height=1 xadvance=-99999999999\n",
                             "x.fnt"));
    // The limit is 16777216 in either direction; this input would not fit 64 bits either. The file
    // name here has no quotes, which is accepted too.
    EXPECT_EQ(config.getLineHeight(), 1 << 24);
    ASSERT_NE(config.charFor('0'), nullptr);
    EXPECT_EQ(config.charFor('0')->width, 1 << 24);
    EXPECT_EQ(config.charFor('0')->xAdvance, -(1 << 24));
}

} // namespace
} // namespace engine
