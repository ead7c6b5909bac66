/*
 * Lays out and draws BitmapFontLabel objects with a small digits font that is written to a
 * temporary directory for each test. The layout tests compare letter positions and line counts
 * with values worked out from the font's metrics. The drawing test counts GL draw calls to see
 * when neighbouring labels share one. Labels and textures need the GL context, so the fixture sets
 * it up first and takes it down last.
 */
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class BitmapFontLabelTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_fnt = test::writeDigitsFont(test::makeTempDir("bmfont"));
    }
    void TearDown() override {
        // The caches are purged before the base class ends the GL context, because what they hold
        // was created in it.
        BitmapFontCache::purge();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    BitmapFontLabel* label(const char* text, float width = BitmapFontLabel::kAutomaticWidth) {
        BitmapFontLabel* l = BitmapFontLabel::create(text, m_fnt, width);
        EXPECT_NE(l, nullptr);
        return l;
    }

    ThreadAutoreleasePool m_pool;
    std::string m_fnt;
};

// A digit advances by 6 and is 5 wide, so the 0 of "10" is centred at 6 + 2.5 = 8.5. Kerning pulls
// the second 1 of "11" back to 7.5, and a space advances by 3, giving 6 + 3 + 2.5 = 11.5. Indices
// count every character of the text, also those without a sprite, such as the newline.
TEST_F(BitmapFontLabelTest, LettersArePlacedByTheFontsMetricsAndKerning) {
    struct Case {
        const char* text;
        size_t index;
        bool drawn;
        Point centre; // of the letter's sprite
    };
    // Digits are 5x7 at yoffset 3 in lines of 12: centres 5.5 above a line's foot.
    const Case cases[] = {
        {"10", 0, true, {2.5f, 5.5f}},   {"10", 1, true, {8.5f, 5.5f}},
        {"11", 1, true, {7.5f, 5.5f}}, // kerning 1 1 -1
        {"1 1", 1, false, {}},           {"1 1", 2, true, {11.5f, 5.5f}},
        {"1x1", 1, false, {}}, // no glyph: skipped
        {"1x1", 2, true, {8.5f, 5.5f}},  {"1\n1", 0, true, {2.5f, 17.5f}},
        {"1\n1", 2, true, {2.5f, 5.5f}},
    };
    for (const Case& c : cases) {
        BitmapFontLabel* l = label(c.text);
        Sprite* letter = l->getLetter(c.index);
        ASSERT_EQ(letter != nullptr, c.drawn) << c.text << " " << c.index;
        if (!letter) continue;
        EXPECT_EQ(letter->getPosition(), c.centre) << c.text << " " << c.index;
        EXPECT_EQ(letter->getContentSize(), Size(5, 7));
    }
    EXPECT_EQ(label("10")->getContentSize(), Size(12, 12));
    EXPECT_EQ(label("1\n1")->getContentSize(), Size(6, 24));
}

TEST_F(BitmapFontLabelTest, WidthAndScaleLayTheTextOutAgain) {
    // The text measures 6 + 6 + 3 + 6 + 6 = 27, too wide for 20 but not for 40.
    BitmapFontLabel* l = label("12 34", 20);
    EXPECT_EQ(l->getLineCount(), 2u);
    l->setWidth(BitmapFontLabel::kAutomaticWidth);
    EXPECT_EQ(l->getLineCount(), 1u);
    l->setWidth(40);
    EXPECT_EQ(l->getLineCount(), 1u);
    l->setScale(3); // 40 points are 13 of the label's own
    EXPECT_EQ(l->getLineCount(), 2u);
    l->setString("1234");
    EXPECT_EQ(l->getLineCount(), 2u); // a word longer than the line breaks
    l->setScale(1);
    // At scale 1 the line is 40 wide again, while this text needs 21 + 24 = 45.
    l->setString("123 4567");
    EXPECT_EQ(l->getLetter(4)->getPosition().x, 2.5f); // the word moved to line two
    l->setLineBreakWithoutSpace(true);
    EXPECT_EQ(l->getLetter(4)->getPosition().x, 21 + 2.5f); // after "123 "
}

TEST_F(BitmapFontLabelTest, ColourAndOpacityReachTheLettersAndNewLetters) {
    BitmapFontLabel* l = label("1");
    // Set while the label has only one letter, so the second must take both values when
    // setString() brings it in.
    l->setColor(Color3B{255, 0, 0});
    l->setOpacity(128);
    l->setString("12");
    for (size_t i : {0u, 1u}) {
        ASSERT_NE(l->getLetter(i), nullptr);
        EXPECT_EQ(l->getLetter(i)->getDisplayedColor(), (Color3B{255, 0, 0}));
        EXPECT_EQ(l->getLetter(i)->getDisplayedOpacity(), 128);
    }
    // A shorter text hides the letters it no longer uses.
    l->setString("1");
    EXPECT_EQ(l->getLetter(1), nullptr);
}

TEST_F(BitmapFontLabelTest, MissingFontIsRefused) {
    EXPECT_EQ(BitmapFontLabel::create("1", m_fnt + ".missing"), nullptr);
    EXPECT_EQ(BitmapFontLabel::create("1", ""), nullptr);
}

TEST_F(BitmapFontLabelTest, ConsecutiveSiblingLabelsDrawInOneCall) {
    Node* root = Node::create();
    // Swaps ".fnt" for ".png" to load the font's own page: even a sprite with the same image
    // separates the labels around it.
    Sprite* between = Sprite::create(m_fnt.substr(0, m_fnt.size() - 4) + ".png");
    ASSERT_NE(between, nullptr);
    BitmapFontLabel* a = label("12");
    BitmapFontLabel* b = label("34");
    BitmapFontLabel* c = label("56");
    root->addChild(a);
    root->addChild(b);
    root->addChild(between);
    root->addChild(c);
    GLState::resetDrawCount();
    root->visit();
    EXPECT_EQ(GLState::getDrawCount(), 3u); // a with b, the sprite, c
    root->removeChild(between, true);
    GLState::resetDrawCount();
    root->visit();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
    // Each label drawn on its own (a render texture's visit) draws itself.
    GLState::resetDrawCount();
    // Visiting b also draws its following sibling c, so the visit to c right after it adds no
    // call. The full visit below shows that this leaves nothing behind that upsets the next frame.
    b->visit();
    c->visit();
    EXPECT_EQ(GLState::getDrawCount(), 1u); // b drew c with it
    GLState::resetDrawCount();
    root->visit();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
}

} // namespace
} // namespace engine
