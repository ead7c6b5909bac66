/*
 * Checks how textures give up and regain their GL name while the texture object stays the same:
 * under a memory budget, on request, and for placeholders that borrow the default picture's name.
 * The budget tests report uses through the texture hook and call reAdjust() to close a frame, so
 * no real drawing is needed. The remaining tests cover the table that gives a picture a size other
 * than its pixels, including a file that is refused.
 */
#include "TextureFixture.h"

#include "src/core/texture/qelResScaleInfo.h"
#include "src/core/texture/qelResScaleMgr.h"

#include "engine/base/Log.h"

#include <fstream>

namespace {

// Three 8x8 RGBA textures (256 bytes each) under a budget of two.
class BudgetTest : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        for (const char* name : {"a.png", "b.png", "c.png"})
            m_textures.push_back(cache()->addImage(writePng(name)));
        budget()->reAdjust(); // forget the pushes of loading
        // 512 bytes hold two of the three pictures, which need 768 together.
        budget()->setTextureMemorySize(2 * 256);
    }
    qelDynTextureMgr* budget() { return qelDynTextureMgr::shared(); }
    // Only reports the use, as a real draw would; nothing is rendered.
    void draw(int i) { engine::TextureHooks::reportUsed(m_textures[i]); }
    // GL name 0 means that the pixels are gone, though the texture object is still there.
    bool loaded(int i) const { return m_textures[i]->getName() != 0; }

    std::vector<engine::Texture2D*> m_textures;
};

TEST_F(BudgetTest, KeepsTheMostRecentlyDrawnAndReloadsOnTheNextDraw) {
    draw(0);
    budget()->reAdjust();
    draw(1);
    draw(2);
    // In this frame b and c were used, which fills the 512 bytes. Picture a was last used a frame
    // earlier, so it is the one to go.
    budget()->reAdjust();
    EXPECT_FALSE(loaded(0));
    EXPECT_TRUE(loaded(1));
    EXPECT_TRUE(loaded(2));
    // The report itself brings the picture back; the next line checks it before another
    // reAdjust().
    draw(0);
    EXPECT_TRUE(loaded(0));
    EXPECT_EQ(m_textures[0]->getPixelsWide(), 8);
}

TEST_F(BudgetTest, AWorkingSetOverTheBudgetStaysLoaded) {
    for (int frame = 0; frame < 3; ++frame) {
        draw(0);
        draw(1);
        draw(2);
        // All three were used in this frame, 768 bytes against 512. Going over the budget is
        // preferred to unloading a picture that the next frame would have to load again.
        budget()->reAdjust();
        EXPECT_TRUE(loaded(0) && loaded(1) && loaded(2)) << "frame " << frame;
    }
}

TEST_F(BudgetTest, SortIdIsTheLastPushAndOutsidersAreIgnored) {
    draw(0);
    draw(1);
    draw(0);
    // The pushes count up from 1, so a has 1 and then 3, and the later one counts. Picture b keeps
    // 2.
    EXPECT_EQ(budget()->sortIDOf(m_textures[0]), 3);
    EXPECT_EQ(budget()->sortIDOf(m_textures[1]), 2);
    // This texture did not come from the cache, so its use is not recorded and its id is -1.
    auto* outsider = new engine::Texture2D();
    engine::TextureHooks::reportUsed(outsider);
    EXPECT_EQ(budget()->sortIDOf(outsider), -1);
    outsider->release();
    cache()->removeTexture(m_textures[1]);
    EXPECT_EQ(budget()->sortIDOf(m_textures[1]), -1);
    budget()->reAdjust();
    // reAdjust() resets the ids. A known texture that has not been used since reads 0, unlike the
    // -1 of an unknown one.
    EXPECT_EQ(budget()->sortIDOf(m_textures[0]), 0);
}

TEST_F(TextureFixture, UnloadAndReloadKeepTheTexture) {
    engine::Texture2D* t = cache()->addImage(writePng("r.png", 16));
    ASSERT_NE(t, nullptr);
    // Unloading frees the GL name but leaves the object and its cache entry, so pointers held
    // elsewhere stay valid for the reload.
    cache()->qelUnLoadTexture(t);
    EXPECT_EQ(t->getName(), 0u);
    EXPECT_TRUE(cache()->qelTextureIsInCache(t));
    cache()->qelReLoadTexture(t);
    EXPECT_NE(t->getName(), 0u);
    EXPECT_EQ(t->getPixelsWide(), 16);
    EXPECT_EQ(cache()->getNameByTexture(nullptr), "not find");
}

TEST_F(TextureFixture, PlaceholderKeepsTheDefaultName) {
    qelAsyncTextureMgr::sharedAsyncTextureMgr()->setDefaultTexture(writePng("default.png"));
    const unsigned defaultName = qelAsyncTextureMgr::sharedAsyncTextureMgr()->getDefaultTextureName();
    ASSERT_NE(defaultName, 0u);
    // The placeholder has its own size, 30 by 20, but shows the default picture by sharing its GL
    // name. Unloading it must not take that shared name away.
    engine::Texture2D* placeholder = engine::Texture2D::qelCreate(engine::Size(30, 20));
    EXPECT_EQ(placeholder->getName(), defaultName);
    EXPECT_EQ(placeholder->getPixelsWide(), 30);
    placeholder->qelUnLoadTextureName();
    EXPECT_EQ(placeholder->getName(), defaultName);
    // A default that cannot be loaded leaves none at all; the previous one is not kept.
    qelAsyncTextureMgr::sharedAsyncTextureMgr()->setDefaultTexture(m_dir + "/missing.png");
    EXPECT_EQ(qelAsyncTextureMgr::sharedAsyncTextureMgr()->getDefaultTexture(), nullptr);
}

TEST_F(TextureFixture, ScaleTableKeepsTheFirstSizeAndSizesTheTexture) {
    qelResScaleMgr* scales = qelResScaleMgr::shared();
    scales->clear();
    scales->pushInfo("x.png");
    EXPECT_EQ(scales->popInfo(), nullptr);
    scales->setResPath(m_dir, "/nowhere");
    scales->addScaleInfo(m_dir + "/big.png", 64, 32);
    // Under the resource path this is the same file as the full path above, so the entry counts
    // once and the first size stays.
    scales->addScaleInfo("big.png", 1, 1);
    EXPECT_EQ(scales->count(), 1);
    engine::Texture2D* t = cache()->addImage(writePng("big.png"));
    ASSERT_NE(t, nullptr);
    // The PNG is 8 by 8, but the table makes it measure 64 by 32. A maxS of 1 means that the whole
    // width of the picture is still used.
    EXPECT_EQ(t->getContentSize(), engine::Size(64, 32));
    EXPECT_EQ(t->getMaxS(), 1.0f);
    scales->clear();
}

TEST_F(TextureFixture, AScaleTableNestedDeeperThanTheLimitIsRefused) {
    qelResScaleMgr* scales = qelResScaleMgr::shared();
    scales->clear();
    const std::string path = m_dir + "/qelResScaleSetting.json";
    // A valid entry stands before the 200000 open brackets. The count of 0 below shows that the
    // file is refused as a whole and that this entry is not kept.
    std::ofstream(path) << "{\"scaleFileArr\":[{\"filePath\":\"a.png\",\"wh\":\"{2,2}\"}],\"x\":"
                        << std::string(200000, '[') << "}";
    std::string lines;
    engine::LogHook old = engine::setLogHook([&lines](const char* line) { lines += line; });
    scales->initWithScaleSettingJsonFile(path);
    // The hook writes to a local string, so the old hook returns as soon as the load is done.
    engine::setLogHook(old);
    EXPECT_EQ(scales->count(), 0);
    EXPECT_NE(lines.find("refused " + path + ": nested deeper than 256 levels"), std::string::npos);
}

} // namespace
