/*
 * Checks the sprite frame cache and the texture cache against small files written for each test. A
 * sheet goes in through addSpriteFramesWithFile, and the tests then look at the frames, the
 * texture entered beside them, the reference counts and the log text. Both caches are shared
 * objects, so the fixture purges them after each test to let the next one count from zero. The
 * engine log is gathered in m_log, which tests clear just before the call whose message they
 * check.
 */
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// The parameter is the plist format, read by the TEST_P case alone. The TEST_F cases on this
// fixture must not call GetParam, and they write the default format 3 or their own plist texts.
class SpriteFrameCacheTest : public test::GLContextTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("frames");
        // The hook keeps a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed; TearDown does that first.
        m_old = setLogHook([this](const char* text) { m_log += text; });
    }
    void TearDown() override {
        setLogHook(m_old);
        // Frames go before the textures they point to, and both go before the base class takes
        // down what its SetUp made.
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        test::GLContextTest::TearDown();
    }
    SpriteFrameCache* frames() { return SpriteFrameCache::sharedSpriteFrameCache(); }
    TextureCache* textures() { return TextureCache::sharedTextureCache(); }

    std::string m_dir;
    std::string m_log;
    LogHook m_old;
};

TEST_P(SpriteFrameCacheTest, SheetFramesCarryRectOffsetSizeAndRotation) {
    const std::string plist = test::writeSheet(m_dir, GetParam());
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(plist));
    // The texture's key is the plist's folder joined with the textureFileName inside the plist.
    Texture2D* texture = textures()->textureForKey(m_dir + "/sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());

    SpriteFrame* red = frames()->spriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getTexture(), texture);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 16, 16));
    EXPECT_FALSE(red->isRotated());

    SpriteFrame* updown = frames()->spriteFrameByName("updown.png");
    ASSERT_NE(updown, nullptr);
    // A rotated frame keeps its unturned 16 x 32 size here, although it fills 32 x 16 pixels of
    // the texture; isRotated tells the two apart.
    EXPECT_EQ(updown->getRect(), Rect(16, 0, 16, 32));
    EXPECT_TRUE(updown->isRotated());
    EXPECT_EQ(updown->getOriginalSize(), Size(16, 32));

    SpriteFrame* dot = frames()->spriteFrameByName("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getOffset(), Point(2, -3));
    EXPECT_EQ(dot->getOriginalSize(), Size(16, 16));
    EXPECT_EQ(dot->getTextureFilename(), m_dir + "/sheet.png");
}

INSTANTIATE_TEST_SUITE_P(Formats, SpriteFrameCacheTest, ::testing::Values(2, 3));

using SpriteFrameCacheOps = SpriteFrameCacheTest;

// Uses the alias of the fixture's name, so these TEST_F cases form a suite apart from the
// parameterized one. Removing by alias has to take out the frame itself and the alias with it.
TEST_F(SpriteFrameCacheOps, AliasesFindTheirFrameAndGoWithIt) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(test::writeSheet(m_dir)));
    EXPECT_EQ(frames()->spriteFrameByName("ud"), frames()->spriteFrameByName("updown.png"));
    frames()->removeSpriteFrameByName("ud");
    // Cleared after the removal, so the message found below comes from the lookups.
    m_log.clear();
    EXPECT_EQ(frames()->spriteFrameByName("updown.png"), nullptr);
    EXPECT_EQ(frames()->spriteFrameByName("ud"), nullptr);
    EXPECT_NE(m_log.find("Frame 'ud' not found"), std::string::npos);
}

TEST_F(SpriteFrameCacheOps, RemovingBySheetFileAllowsLoadingItAgain) {
    const std::string plist = test::writeSheet(m_dir);
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(plist));
    EXPECT_TRUE(frames()->isSheetLoaded(plist));
    // Three frames: red, updown and dot. The alias "ud" is not counted.
    EXPECT_EQ(frames()->count(), 3u);
    frames()->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(frames()->count(), 0u);
    EXPECT_FALSE(frames()->isSheetLoaded(plist));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(plist));
    EXPECT_EQ(frames()->count(), 3u);
}

TEST_F(SpriteFrameCacheOps, RemovingByTextureAndUnusedFrames) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(test::writeSheet(m_dir)));
    SpriteFrame* kept = frames()->spriteFrameByName("red.png");
    // This second reference marks the frame as used; the other two are held by the cache alone and
    // go.
    kept->retain();
    frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(frames()->count(), 1u);
    EXPECT_EQ(frames()->spriteFrameByName("red.png"), kept);
    frames()->removeSpriteFramesFromTexture(kept->getTexture());
    EXPECT_EQ(frames()->count(), 0u);
    // The cache has given up its reference, which leaves the one taken above. Looking the frame up
    // by name added none.
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(SpriteFrameCacheOps, SheetWithoutTextureNameUsesThePlistNameWithPng) {
    test::writeSheet(m_dir);
    std::ifstream in(m_dir + "/sheet.plist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "<key>textureFileName</key><string>sheet.png</string>";
    // The line must match the fixture's text exactly: if find returned npos, erase would throw
    // std::out_of_range.
    text.erase(text.find(line), line.size());
    std::ofstream(m_dir + "/sheet_copy.plist") << text;
    // Both the plist and the picture get a new name, so finding sheet_copy.png shows that the name
    // came from the plist.
    std::filesystem::copy_file(m_dir + "/sheet.png", m_dir + "/sheet_copy.png");
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(m_dir + "/sheet_copy.plist"));
    EXPECT_NE(textures()->textureForKey(m_dir + "/sheet_copy.png"), nullptr);
}

TEST_F(SpriteFrameCacheOps, BadSheetsFailWithALogLineNamingTheFile) {
    struct Case {
        const char* file;
        const char* text; // null: no file at all
    };
    // Each case has one fault: no file, XML that breaks off, an unsupported format number, or a
    // picture that does not exist. The format 1 case names the real sheet.png, so a missing
    // picture cannot be why it fails.
    const Case cases[] = {
        {"missing.plist", nullptr},
        {"broken.plist", "<plist><dict><key>frames</key>"},
        {"format1.plist",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
         "<integer>1</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>"},
        {"notexture.plist",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
         "<integer>3</integer><key>textureFileName</key><string>none.png</string></dict></dict></plist>"},
    };
    test::writeSheet(m_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = m_dir + "/" + c.file;
        if (c.text) std::ofstream(path) << c.text;
        // Cleared each round, so a file name logged for an earlier case cannot satisfy the check.
        m_log.clear();
        EXPECT_FALSE(frames()->addSpriteFramesWithFile(path));
        EXPECT_FALSE(frames()->isSheetLoaded(path));
        EXPECT_NE(m_log.find(c.file), std::string::npos) << m_log;
    }
    EXPECT_EQ(frames()->count(), 0u);
}

// Adds nothing to the fixture; it gives the texture tests their own suite name.
class TextureCacheTest : public SpriteFrameCacheTest {};

TEST_F(TextureCacheTest, LooksUpRemovesAndDropsUnused) {
    test::writeSheet(m_dir);
    const std::string path = m_dir + "/sheet.png";
    Texture2D* a = textures()->addImage(path);
    ASSERT_NE(a, nullptr);
    // Loading the same path twice gives the same object and one entry.
    EXPECT_EQ(textures()->addImage(path), a);
    EXPECT_EQ(textures()->textureForKey(path), a);
    EXPECT_EQ(textures()->count(), 1u);
    EXPECT_NE(a->getName(), 0u);

    // Held by the test as well as the cache, so the sweep for unused textures must leave it.
    // Removing it by key ignores that reference: the entry goes, and the object lives until the
    // release below.
    a->retain();
    textures()->removeUnusedTextures();
    EXPECT_EQ(textures()->count(), 1u);
    textures()->removeTextureForKey(path);
    EXPECT_EQ(textures()->count(), 0u);
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();

    // This time the test takes no reference, so the same sweep drops the texture.
    ASSERT_NE(textures()->addImage(path), nullptr);
    textures()->removeUnusedTextures();
    EXPECT_EQ(textures()->count(), 0u);

    m_log.clear();
    EXPECT_EQ(textures()->addImage(m_dir + "/nothing.png"), nullptr);
    EXPECT_NE(m_log.find("nothing.png"), std::string::npos);
    // The failed load above must have left no entry, or the dump would not say "1 textures".
    textures()->addImage(path);
    m_log.clear();
    textures()->dumpCachedTextureInfo();
    EXPECT_NE(m_log.find("sheet.png"), std::string::npos);
    EXPECT_NE(m_log.find("1 textures"), std::string::npos);
    textures()->removeAllTextures();
    EXPECT_EQ(textures()->count(), 0u);
}

// The cache's walks (its dump, and so the budget's view of it) follow the
// order in which textures were entered, never their addresses: a texture
// removed and entered again comes last.
TEST_F(TextureCacheTest, WalksFollowTheOrderTexturesWereEntered) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixel, 1, 1, 4, true));
    for (const char* key : {"tex/zeta", "tex/alpha", "tex/mid", "tex/beta"})
        ASSERT_NE(textures()->addUIImage(&image, key), nullptr) << key;
    // Entered as zeta, alpha, mid, beta, the list must now read zeta, mid, beta, alpha. That is
    // not alphabetical either, so a cache sorted by key would fail.
    textures()->removeTextureForKey("tex/alpha");
    Texture2D* again = textures()->addUIImage(&image, "tex/alpha");
    EXPECT_EQ(textures()->keyForTexture(again), "tex/alpha");
    EXPECT_EQ(textures()->textureForKey("tex/alpha"), again);
    m_log.clear();
    textures()->dumpCachedTextureInfo();
    std::vector<std::size_t> at;
    for (const char* key : {"tex/zeta", "tex/mid", "tex/beta", "tex/alpha"}) {
        // The quotes make the search match a whole key as the dump prints it. Rising positions in
        // the text then mean the right order.
        at.push_back(m_log.find(std::string("\"") + key + "\""));
        ASSERT_NE(at.back(), std::string::npos) << key << " in " << m_log;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << m_log;
    // Keeps the object alive past its removal, so that the queries below get a valid pointer.
    again->retain();
    textures()->removeTexture(again);
    EXPECT_FALSE(textures()->qelTextureIsInCache(again));
    EXPECT_EQ(textures()->getNameByTexture(again), "not find");
    EXPECT_EQ(textures()->count(), 3u);
    again->release();
}

} // namespace
} // namespace engine
