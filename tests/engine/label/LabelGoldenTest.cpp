// Golden pictures of text, 128x128. VEK2_UPDATE_GOLDEN=1 rewrites the
// pictures under tests/engine/label/golden/ (look at them before
// committing).
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/label/CharMapLabel.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/Label.h"
#include "engine/label/TextLabel.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Each test hangs its labels under m_root at fixed places, draws one frame and compares the pixels
// with a stored picture. Changing a position, size or text here therefore means renewing that
// picture.
class LabelGoldenTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("label_golden");
        m_fnt = test::writeDigitsFont(m_dir);
        m_map = test::writeCellMap(m_dir);
        m_root = Node::create();
        // The fixture's own reference, given back by the release in TearDown.
        m_root->retain();
    }
    void TearDown() override {
        m_root->release();
        FontAtlasCache::purgeCachedData();
        BitmapFontCache::purge();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    // Draws the tree by hand, without the Director, so the upload of dirty glyph atlases that the
    // Director has as its draw prologue is called here first. A new atlas has no texture before
    // that call.
    FramePixels render() {
        FontAtlasCache::updataDirtyAtlas();
        m_root->visit();
        m_context->present();
        return m_context->readPixels();
    }
    // With the anchor at (0, 0), x and y give the node's lower left corner, counted from the
    // bottom of the frame, whereas pixelAt counts rows from the top.
    Node* at(Node* n, float x, float y) {
        n->setAnchorPoint(Point(0, 0));
        n->setPosition(x, y);
        m_root->addChild(n);
        return n;
    }
    static std::string golden(const char* name) {
        return std::string("tests/engine/label/golden/") + name + ".png";
    }
    // Whether any pixel of the box (y from the top) is brighter than 128 in a channel.
    static bool anyLit(const FramePixels& f, int x0, int y0, int x1, int y1, int shift) {
        // x1 and y1 are exclusive. Pixels are packed as RRGGBBAA, so a shift of 24 reads red and 0
        // reads alpha. A channel of exactly 128 doesn't count as lit.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (((test::pixelAt(f, x, y) >> shift) & 0xFF) > 128) return true;
        return false;
    }

    ThreadAutoreleasePool m_pool;
    std::string m_dir, m_fnt, m_map;
    Node* m_root = nullptr;
};

TEST_F(LabelGoldenTest, TrueTypeText) {
    TextLabel* text = TextLabel::create("Vek2 text", test::testTtf(), 18);
    ASSERT_NE(text, nullptr);
    at(text, 4, 96);
    Label* ttf =
        Label::createWithTTF(TTFConfig(test::testTtf(), 16), "TTF label\nline two", TextHAlignment::Center);
    ASSERT_NE(ttf, nullptr);
    ttf->setTextColor(Color4B{255, 220, 0, 255});
    at(ttf, 8, 44);
    Label* system = Label::createWithSystemFont("system", "Helvetica", 14);
    system->setColor(Color3B{0, 200, 255});
    at(system, 4, 8);
    // One frame holds all three labels. The checks below look at the top rows only, where the
    // first label stands, and would catch a blank or overlong text even while the golden picture
    // is being rewritten.
    const FramePixels frame = render();
    EXPECT_TRUE(anyLit(frame, 4, 10, 100, 32, 24));   // the white text
    EXPECT_FALSE(anyLit(frame, 110, 0, 128, 40, 24)); // nothing right of it
    EXPECT_TRUE(test::matchesGolden(frame, golden("label_ttf"), 8));
}

TEST_F(LabelGoldenTest, BitmapFontText) {
    BitmapFontLabel* digits = BitmapFontLabel::create("0123456789", m_fnt);
    at(digits, 4, 100);
    BitmapFontLabel* big = BitmapFontLabel::create("+42 W", m_fnt);
    big->setColor(Color3B{255, 64, 64});
    big->setScale(3);
    at(big, 4, 56);
    // "11 22" takes at most 6 + 6 + 3 + 6 + 6 = 27 of the 30 pixels, so only "33" moves to a
    // second line, where right alignment shows.
    Label* wrapped = Label::createWithBMFont(m_fnt, "11 22 33", TextHAlignment::Right, 30);
    wrapped->setColor(Color3B{64, 255, 64});
    at(wrapped, 60, 4);
    EXPECT_TRUE(test::matchesGolden(render(), golden("label_bitmap_font"), 2));
}

TEST_F(LabelGoldenTest, CharacterMapText) {
    CharMapLabel* cells = CharMapLabel::create("01234567", m_map, 8, 8, '0');
    at(cells, 0, 100);
    CharMapLabel* half = CharMapLabel::create("7654", m_map, 8, 8, '0');
    half->setOpacity(128);
    half->setScale(2);
    at(half, 0, 60);
    // Counting from 'a', "hgfe" shows cells 7 down to 4 and "dcba" cells 3 down to 0, so the map
    // appears in reverse order.
    Label* label = Label::createWithCharMap(m_map, 8, 8, 'a');
    label->setString("hgfe\ndcba");
    at(label, 80, 8);
    const FramePixels frame = render();
    // The label covers heights 100 to 107 from the bottom, and row 128 - 104 = 24 from the top
    // falls inside it. Column 60 lies in the eighth cell, 56 to 63.
    EXPECT_EQ(test::pixelAt(frame, 4, 128 - 104), 0xFF0000FFu);  // cell 0 red
    EXPECT_EQ(test::pixelAt(frame, 60, 128 - 104), 0x808080FFu); // cell 7 grey
    EXPECT_TRUE(test::matchesGolden(frame, golden("label_char_map"), 2));
}

TEST_F(LabelGoldenTest, Effects) {
    // A mid grey behind the text lets both the white letters and the black shadow stand out.
    LayerColor* grey = LayerColor::create(Color4B{90, 90, 90, 255}, 128, 128);
    m_root->addChild(grey);
    // Returns the label already placed in the tree, so each line below only adds the effect it is
    // about.
    auto make = [&](const char* text, float y) {
        Label* l = Label::createWithTTF(TTFConfig(test::testTtf(), 22), text);
        l->setTextColor(Color4B{255, 255, 255, 255});
        at(l, 6, y);
        return l;
    };
    make("Outline", 92)->enableOutline(Color4B{0, 0, 255, 255}, 2);
    make("Shadow", 50)->enableShadow(Color4B{0, 0, 0, 255}, Size(3, -3), 0);
    make("Glow", 8)->enableGlow(Color4B{255, 160, 0, 255});
    EXPECT_TRUE(test::matchesGolden(render(), golden("label_effects"), 8));
}

} // namespace
} // namespace engine
