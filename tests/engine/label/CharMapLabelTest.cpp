/*
 * Checks the glyph quads of a character map label against a generated map of 4 x 2 cells, each 8 x
 * 8 pixels. A character's distance from the start character picks its cell, which shows in the
 * texture coordinates, while its place in the string shows in the vertices. The fixture empties
 * the shared caches after each test.
 */
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/label/CharMapLabel.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class CharMapLabelTest : public test::GLContextTest {
protected:
    void TearDown() override {
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    ThreadAutoreleasePool m_pool;
};

TEST_F(CharMapLabelTest, EachCharacterShowsItsCellCountedFromTheStartCharacter) {
    const std::string map = test::writeCellMap(test::makeTempDir("charmap"));
    CharMapLabel* l = CharMapLabel::create("0145", map, 8, 8, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getItemsPerRow(), 4u);
    EXPECT_EQ(l->getContentSize(), Size(32, 8));
    EXPECT_EQ(l->getQuadsToDraw(), 4u);
    const V3F_C4B_T2F_Quad* q = l->getTextureAtlas()->getQuads();
    struct Cell {
        float left, top;
    };
    // '4' is 4 past '0': with 4 cells per row that is column 0 of row 1, so u is 0 and v is 8 / 16
    // = 0.5.
    const Cell cells[] = {{0, 0}, {0.25f, 0}, {0, 0.5f}, {0.25f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q[i].tl.texCoords.u, cells[i].left) << i;
        EXPECT_FLOAT_EQ(q[i].tl.texCoords.v, cells[i].top) << i;
        EXPECT_FLOAT_EQ(q[i].br.texCoords.u, cells[i].left + 0.25f) << i;
        EXPECT_FLOAT_EQ(q[i].br.texCoords.v, cells[i].top + 0.5f) << i;
        EXPECT_FLOAT_EQ(q[i].bl.vertices.x, 8.f * i);
        EXPECT_FLOAT_EQ(q[i].tr.vertices.y, 8.f);
    }
    // Nine characters need more quads than the four the label was created with, so its atlas must
    // have grown.
    l->setString("012345670");
    EXPECT_EQ(l->getQuadsToDraw(), 9u);
    EXPECT_GE(l->getTextureAtlas()->getCapacity(), 9u);
    EXPECT_EQ(l->getString(), "012345670");
    EXPECT_EQ(CharMapLabel::create("1", map + ".missing", 8, 8, '0'), nullptr);
}

} // namespace
} // namespace engine
