/*
 * Loads small scene files through the Lua functions and checks how qelDwqMgrPool counts them. The
 * pool keeps one count for each file and another for each sprite sheet, and the sheet frames and
 * top-level nodes have to live as long as those counts say. The pool, the frame cache and the
 * texture cache are shared singletons, so whatever a test leaves in them has to be emptied before
 * the next one runs.
 */
#include "SceneLoaderFixture.h"

#include "SheetFixture.h"
#include "engine/render/EglContext.h"
#include "src/battle/units/CRVSpriteCatch.h"

#include <chrono>
#include <thread>

namespace {

// Scene files that list sprite sheets, with a GL context for their
// textures.
class ScenePoolTest : public SceneLoaderFixture {
protected:
    // The base fixture is built first, so dir is ready here, and the GL context exists before the
    // body runs. The context can come back null, which is why the tests assert on it first.
    ScenePoolTest() : context(engine::EglContext::createHeadless(64, 64)) {
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        engine::test::writeSheet((dir / "a").string());
        engine::test::writeSheet((dir / "b").string());
    }
    // The body runs before the context member is destroyed, so the caches are emptied while the GL
    // context still exists.
    ~ScenePoolTest() override {
        qelDwqMgrPool::sharedDwqMgrPool()->purgePool();
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
    }
    void writeFile(const std::string& name, const std::vector<std::string>& sheets) {
        SceneFile file;
        file.hasSheetList = true;
        file.setInfo("HDPath", "").setInfo("SDPath", "");
        for (const std::string& sheet : sheets)
            file.sheet(sheet);
        file.add(shown("Sprite").set("spriteFrameName", "red.png"));
        write(name, file);
    }
    static bool frameLoaded(const char* name) {
        return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, false) != nullptr;
    }
    void loadWithoutParent(const std::string& name) { run("loadLevelFile('" + name + "')"); }

    std::unique_ptr<engine::EglContext> context;
};

TEST_F(ScenePoolTest, AFilePushedTwiceNeedsTwoReleases) {
    ASSERT_NE(context, nullptr);
    writeFile("one.dwq", {"a/sheet.plist"});
    loadWithoutParent("one.dwq");
    loadWithoutParent("one.dwq");
    qelDwqMgrPool* pool = qelDwqMgrPool::sharedDwqMgrPool();
    // Two loads count the file twice, but its sheet only once: a sheet's count follows the files
    // that list it, not the number of loads.
    EXPECT_EQ(pool->dwqUseCount("one.dwq"), 2);
    EXPECT_EQ(pool->plistUseCount("a/sheet.plist"), 1);
    EXPECT_TRUE(frameLoaded("red.png"));
    run("qelDwqMgrPool_popDwq('one.dwq')");
    EXPECT_TRUE(pool->dwqIsPush("one.dwq"));
    EXPECT_TRUE(frameLoaded("red.png"));
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    // The first pop takes the count from 1 to 0. The second pop and the unknown name must leave
    // the counts as they are, so the sheet ends at 0.
    run("qelDwqMgrPool_popDwq('one.dwq') qelDwqMgrPool_popDwq('one.dwq') qelDwqMgrPool_popDwq('unknown')");
    EXPECT_FALSE(pool->dwqIsPush("one.dwq"));
    // The sheet's entry is gone (whether its texture can be unloaded at
    // once is the texture layer's to say).
    EXPECT_EQ(pool->plistUseCount("a/sheet.plist"), 0);
}

TEST_F(ScenePoolTest, ASheetSharedByTwoFilesOutlivesTheFirstRelease) {
    ASSERT_NE(context, nullptr);
    writeFile("first.dwq", {"a/sheet.plist"});
    writeFile("second.dwq", {"a/sheet.plist", "b/sheet.plist"});
    loadWithoutParent("first.dwq");
    loadWithoutParent("second.dwq");
    qelDwqMgrPool* pool = qelDwqMgrPool::sharedDwqMgrPool();
    EXPECT_EQ(pool->plistUseCount("a/sheet.plist"), 2);
    pool->popDwq("first.dwq");
    EXPECT_EQ(pool->plistUseCount("a/sheet.plist"), 1);
    EXPECT_TRUE(frameLoaded("red.png"));
    // With first.dwq popped, second.dwq is the one file left to purge, and both of its sheets go
    // with it.
    EXPECT_EQ(pool->purgePool(), 1);
    EXPECT_EQ(pool->plistUseCount("a/sheet.plist"), 0);
    EXPECT_EQ(pool->plistUseCount("b/sheet.plist"), 0);
}

TEST_F(ScenePoolTest, ThePoolKeepsAFilesTopLevelNodesAlive) {
    ASSERT_NE(context, nullptr);
    writeFile("kept.dwq", {"a/sheet.plist"});
    SceneElement named = shown("Sprite");
    // Makes the node reachable from Lua as g_kept. That global does not keep the node alive, as
    // the failing call at the end shows.
    named.set("luaName", "g_kept");
    SceneFile file;
    file.sheet("a/sheet.plist").add(named);
    write("kept.dwq", file);
    loadWithoutParent("kept.dwq");
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    // Built under no parent: only the pool holds the node.
    run("alive = g_kept:getTag()");
    EXPECT_EQ(global("alive"), "0");
    qelDwqMgrPool::sharedDwqMgrPool()->popDwq("kept.dwq");
    EXPECT_NE(luaL_dostring(L, "g_kept:getTag()"), 0); // released with the entry
    // A failed luaL_dostring leaves its error message on the Lua stack, so it is popped to keep
    // the stack balanced.
    lua_pop(L, 1);
}

TEST_F(ScenePoolTest, FrameSlicedSheetsArriveBeforeTheBuild) {
    ASSERT_NE(context, nullptr);
    writeFile("async.dwq", {"a/sheet.plist"});
    SceneFile empty;
    empty.hasSheetList = true;
    empty.add(shown("Sprite"));
    write("empty.dwq", empty);
    run("done = 0 function loaded() done = done + 1 end"
        " loadLevelFileAsync('empty.dwq', nil, 'loaded') loadLevelFileAsync('async.dwq', nil, 'loaded')");
    // An empty sheet list completes in the frame after its registration.
    for (int frame = 0; frame < 6; ++frame)
        runFrame();
    // Exactly one callback so far: addImageAsyncCallBack has not been called by this test yet, so
    // async.dwq is still waiting for its texture.
    EXPECT_EQ(global("done"), "1");
    // The sheet's texture arrives through the texture cache's own loading.
    // (bounded: the decoding thread is waited for, never timed).
    for (int frame = 0; frame < 20000 && global("done") != "2"; ++frame) {
        // Hands over pictures that have finished decoding. If none ever arrives, 20000 rounds of
        // 200 microseconds give up after at least 4 seconds.
        engine::TextureCache::sharedTextureCache()->addImageAsyncCallBack(0);
        runFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(global("done"), "2");
    EXPECT_TRUE(frameLoaded("red.png"));
}

TEST_F(ScenePoolTest, PoppingUnusedTexturesFreesWhatNothingHolds) {
    ASSERT_NE(context, nullptr);
    engine::TextureCache* cache = engine::TextureCache::sharedTextureCache();
    const std::string picture = (dir / "a/sheet.png").string();
    // The returned texture is not retained here, so nothing in the test stops the cache from
    // dropping it.
    ASSERT_NE(cache->addImage(picture), nullptr);
    // Starts from a capacity other than 0, so that the 0 expected below proves the call reset it.
    CRVSpriteCatch::share()->setTemplateMaxCapacity(8);
    lua_register(L, "qelDwqMgrPool_popUnuseTexture", &qelDwqMgrPool_popUnuseTexture);
    run("qelDwqMgrPool_popUnuseTexture()");
    EXPECT_EQ(cache->textureForKey(picture), nullptr);
    EXPECT_EQ(CRVSpriteCatch::share()->getTemplateMaxCapacity(), 0);
    // The fixture's destructor does not touch this singleton, so the test purges it itself.
    CRVSpriteCatch::purge();
}

} // namespace
