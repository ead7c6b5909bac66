/*
 * Tests labels through their public state: which kind a font choice gives, how many quads the
 * effects need, where lines wrap and how long glyph atlases live. Content is built lazily, so
 * tests that look at quads or atlases call updateContent first. Labels are autoreleased and share
 * atlases through FontAtlasCache, which is why the fixture controls when the pool is drained.
 */
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontLibrary.h"
#include "engine/label/Label.h"
#include "engine/label/TextLabel.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace engine {
namespace {

class LabelTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("label");
        m_fnt = test::writeDigitsFont(m_dir);
        m_map = test::writeCellMap(m_dir);
    }
    void TearDown() override {
        // Draining the pool first destroys the labels while the atlases and textures they use are
        // still cached; the caches and then the base class follow. After a test that has already
        // reset the pool this does nothing.
        m_pool.reset();
        FontAtlasCache::purgeCachedData();
        BitmapFontCache::purge();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    // Held by pointer so that a test can drain it early and look at what the destroyed labels
    // leave behind.
    std::unique_ptr<ThreadAutoreleasePool> m_pool = std::make_unique<ThreadAutoreleasePool>();
    std::string m_dir, m_fnt, m_map;
};

TEST_F(LabelTest, FontNameChoosesTheKind) {
    struct Case {
        std::string name;
        LabelType kind;
        std::string fontName;
    };
    const Case cases[] = {
        {m_fnt, LabelType::BMFont, m_fnt},
        {test::testTtf(), LabelType::TTF, test::testTtf()},
        {"Arial", LabelType::SystemFont, "Arial"},
        {"", LabelType::SystemFont, ""},
    };
    for (const Case& c : cases) {
        // A new label for each case, so the kind can't be left over from the font before it.
        Label* l = Label::create();
        l->setFontSize(20);
        l->setFontName(c.name);
        EXPECT_EQ(l->getLabelType(), c.kind) << c.name;
        EXPECT_EQ(l->getFontName(), c.fontName) << c.name;
        l->setString("12");
        EXPECT_GT(l->getContentSize().width, 0) << c.name;
    }
    Label* fresh = Label::create(); // no font given: the system font
    fresh->setString("12");
    EXPECT_GT(fresh->getContentSize().width, 0);
    EXPECT_EQ(fresh->getLabelType(), LabelType::SystemFont);
    // Four characters of 8 pixels each give the width of 32.
    Label* map = Label::createWithCharMap(m_map, 8, 8, '0');
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLabelType(), LabelType::CharMap);
    map->setString("0123");
    EXPECT_EQ(map->getContentSize(), Size(32, 8));
}

TEST_F(LabelTest, TTFConfigIsAcceptedOrRefused) {
    Label* l = Label::create();
    EXPECT_TRUE(l->setTTFConfig(TTFConfig(test::testTtf(), 16)));
    EXPECT_EQ(l->getLabelType(), LabelType::TTF);
    // Each refused config must leave the accepted one in place: after three refusals the label
    // still reports size 16 and the first font path.
    EXPECT_FALSE(l->setTTFConfig(TTFConfig(test::testTtf(), 0)));
    EXPECT_FALSE(l->setTTFConfig(TTFConfig(m_dir + "/none.ttf", 16)));
    EXPECT_FALSE(l->setTTFConfig(TTFConfig(m_fnt, 16))); // not a font FreeType opens
    EXPECT_EQ(l->getTTFConfig().fontSize, 16);
    EXPECT_EQ(l->getTTFConfig().fontFilePath, test::testTtf());
    EXPECT_EQ(TTFConfig().fontSize, 12);
}

// The quad count shows how often the two letters are drawn: 2 for the text alone, 4 with one extra
// pass. The cases run in order on the same label, so they also show that a new effect replaces the
// last one; if they added up, the shadow after the outline would give 6.
TEST_F(LabelTest, EffectsAddTheirGlyphPasses) {
    Label* l = Label::createWithTTF(TTFConfig(test::testTtf(), 20), "AB");
    ASSERT_NE(l, nullptr);
    l->updateContent();
    EXPECT_EQ(l->quadCount(), 2u);
    struct Case {
        std::function<void(Label*)> apply;
        LabelEffect effect;
        size_t quads;
    };
    const Case cases[] = {
        {[](Label* x) {
             x->enableOutline(Color4B{0, 0, 255, 255}, 2);
         },
         LabelEffect::Outline, 4},
        {[](Label* x) { x->enableShadow(); }, LabelEffect::Shadow, 4},
        {[](Label* x) {
             // The blurred shadow draws the two letters in 8 passes, 16 quads, on top of the 2 of
             // the text itself.
             x->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -2), 3);
         },
         LabelEffect::Shadow, 2 + 16},
        {[](Label* x) {
             x->enableGlow(Color4B{255, 255, 0, 255});
         },
         LabelEffect::Glow, 4},
        {[](Label* x) { x->disableEffect(); }, LabelEffect::Normal, 2},
    };
    for (const Case& c : cases) {
        c.apply(l);
        EXPECT_EQ(l->getLabelEffectType(), c.effect);
        // Changing an effect only marks the content; the quads change in updateContent.
        EXPECT_TRUE(l->isContentDirty());
        l->updateContent();
        EXPECT_EQ(l->quadCount(), c.quads) << int(c.effect);
    }
    // The outline width set in the first case must not linger in the config once the effects are
    // off.
    EXPECT_EQ(l->getTTFConfig().outlineSize, 0);
    l->enableShadow(Color4B{10, 20, 30, 51}, Size(3, -4), 2);
    EXPECT_EQ(l->getShadowColor(), (Color3B{10, 20, 30}));
    // The shadow colour's alpha is kept apart as a fraction: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(l->getShadowOpacity(), 0.2f);
    EXPECT_EQ(l->getShadowOffset(), Size(3, -4));
    EXPECT_EQ(l->getShadowBlurRadius(), 2);
}

TEST_F(LabelTest, DimensionsWrapLinesIncludingCJK) {
    Label* l = Label::createWithBMFont(m_fnt, "12 34 56");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getStringNumLines(), 1u);
    // "12" is 12 wide and fits in 14, but "12 34" needs 12 + 3 + 12 = 27, so every group gets its
    // own line.
    l->setDimensions(14, 0);
    EXPECT_EQ(l->getStringNumLines(), 3u);
    l->setString("一一一一");
    EXPECT_EQ(l->getStringNumLines(), 4u); // each advances 8: two need 16
    // Now two characters fit, 16 of 17. The given height becomes the content height, although two
    // lines of 12 need only 24.
    l->setDimensions(17, 40);
    EXPECT_EQ(l->getStringNumLines(), 2u);
    EXPECT_EQ(l->getContentSize(), Size(17, 40));
    l->setLineBreakWithoutSpace(true);
    l->setString("123456");
    // Two digits per line: a third would end its ink at 17, but its advance reaches 18, and the
    // advance is what counts.
    EXPECT_EQ(l->getStringNumLines(), 3u);
}

TEST_F(LabelTest, DirtyAtlasesUploadFirstInEveryDraw) {
    Label* l = Label::createWithTTF(TTFConfig(test::testTtf(), 18), "Hi");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Director::getDrawPrologue(), &FontAtlasCache::updataDirtyAtlas);
    l->updateContent();
    // An equal config finds the atlas the label already uses, so its state shows what the label
    // did.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(test::testTtf(), 18));
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->isDirty());
    EXPECT_EQ(atlas->getTexture(0), nullptr);
    FontAtlasCache::updataDirtyAtlas();
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_NE(atlas->getTexture(0), nullptr);
    // 'H' and 'i' are already in the atlas; the new letters make it dirty again.
    l->setString("Hi there");
    l->updateContent();
    EXPECT_TRUE(atlas->isDirty());
    FontAtlasCache::updataDirtyAtlas();
    EXPECT_FALSE(atlas->isDirty());
}

TEST_F(LabelTest, AtlasesLeaveTheCacheWithTheirLastLabel) {
    EXPECT_EQ(FontAtlasCache::count(), 0u);
    {
        Label* a = Label::createWithTTF(TTFConfig(test::testTtf(), 14), "a");
        Label* b = Label::createWithTTF(TTFConfig(test::testTtf(), 14), "b");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(FontAtlasCache::count(), 1u);
        // Equal configs share one atlas. The new size moves b to an atlas of its own, while a
        // still holds the one of size 14.
        b->setFontSize(15);
        EXPECT_EQ(FontAtlasCache::count(), 2u);
    }
    // The block above ended only the pointers; the labels live until the pool is drained.
    m_pool.reset();
    EXPECT_EQ(FontAtlasCache::count(), 0u);
}

TEST_F(LabelTest, TextLabelRendersItsTextIntoATexture) {
    TextLabel* l = TextLabel::create("Hello", "no such font", 20);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getTexture(), nullptr); // the default font
    const Size one = l->getContentSize();
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 15);
    l->setString("Hello\nHello");
    // The factor 1.8 rather than 2 lets two lines be a little less than twice as high as one.
    EXPECT_GT(l->getContentSize().height, one.height * 1.8f);
    l->setDimensions(Size(100, 80));
    EXPECT_EQ(l->getContentSize(), Size(100, 80));
    l->setString("");
    EXPECT_EQ(l->getTexture(), nullptr);
    // The label reports the name it was given, not that of the font used in its place.
    EXPECT_EQ(l->getFontName(), "no such font");
    EXPECT_EQ(l->getFontSize(), 20);
}

} // namespace
} // namespace engine
