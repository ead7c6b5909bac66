/*
 * Follows pictures through the asynchronous path: a request is queued, a loader thread reads the
 * file, and the per-frame callback on the main thread uploads it and tells the requester.
 * pumpUploads() stands in for the frame loop, so a request that was not already cached completes
 * only while it runs. Further tests check that errors reach the scripts on the main thread, and
 * how sprite sheets are looked up and removed. Removal depends on whether something still holds
 * the sheet's texture.
 */
#include "TextureFixture.h"

#include "src/core/lua/FailedCheck.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/core/resource/qelFileUtils.h"
#include "src/core/texture/qelRemovePlistMgr.h"
#include "src/core/util/qelUtil.h"

#include "engine/base/Assert.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

#include "engine/sprite/Sprite.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Records the completions it receives.
class Requester : public engine::Object {
public:
    // Keeps the calling thread as well, so a test can tell a completion on the main thread from
    // one on the loader thread.
    void loaded(engine::Object* texture) {
        ++m_calls;
        m_texture = texture;
        m_thread = std::this_thread::get_id();
    }
    int m_calls = 0;
    engine::Object* m_texture = nullptr;
    std::thread::id m_thread;
};

// Runs the per-frame upload until nothing is pending (bounded).
void pumpUploads(engine::TextureCache* cache) {
    // The sleeps alone allow about 4 seconds (20000 * 200 microseconds). After that the helper
    // gives up, and the caller's own checks fail instead of the test hanging.
    for (int i = 0; i < 20000 && cache->pendingAsyncCount() > 0; ++i) {
        cache->addImageAsyncCallBack(0.016f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

using AsyncTest = TextureFixture;

TEST_F(AsyncTest, CompletesOnTheMainThreadOrAtOnceWhenCached) {
    auto* requester = new Requester();
    const std::string path = writePng("async.png");
    cache()->addImageAsync(path, requester, static_cast<engine::SelTextureLoaded>(&Requester::loaded));
    // One reference is the test's own, the other is held by the request, so the requester cannot
    // be destroyed while the picture is loading.
    EXPECT_EQ(requester->retainCount(), 2u);
    pumpUploads(cache());
    ASSERT_EQ(requester->m_calls, 1);
    EXPECT_EQ(requester->m_thread, std::this_thread::get_id());
    EXPECT_EQ(requester->m_texture, cache()->textureForKey(path));
    // The request gives its reference back after the completion.
    EXPECT_EQ(requester->retainCount(), 1u);

    cache()->addImageAsync(path, requester, static_cast<engine::SelTextureLoaded>(&Requester::loaded));
    // The count rises with no pumping in between: for a cached picture the completion runs inside
    // addImageAsync() itself.
    EXPECT_EQ(requester->m_calls, 2);
    EXPECT_EQ(cache()->pendingAsyncCount(), 0);
    requester->release();
}

TEST_F(AsyncTest, AFailedDecodeCompletesWithNoTexture) {
    // The unnamed stream closes at the end of the statement, so the loader sees the whole file.
    std::ofstream(m_dir + "/broken.png") << "not a picture";
    auto* requester = new Requester();
    cache()->addImageAsync(m_dir + "/broken.png", requester,
                           static_cast<engine::SelTextureLoaded>(&Requester::loaded));
    pumpUploads(cache());
    EXPECT_EQ(cache()->pendingAsyncCount(), 0);
    // m_texture starts out as null, so the null check below proves something only together with
    // this count.
    EXPECT_EQ(requester->m_calls, 1);
    EXPECT_EQ(requester->m_texture, nullptr);
    EXPECT_EQ(requester->retainCount(), 1u);
    requester->release();
}

// The scripts' error handler: which threads called it, with what.
std::vector<std::pair<std::thread::id, std::string>> g_handled;
int recordHandled(lua_State* L) {
    // The default "" keeps a call without an argument from raising a Lua error inside the handler.
    g_handled.emplace_back(std::this_thread::get_id(), luaL_optstring(L, 1, ""));
    return 0;
}

TEST_F(AsyncTest, AMissingFileReachesTheScriptsOnlyFromTheMainThread) {
    installFailedCheckHook();
    lua_managerEx::init();
    // Builds KDebug.SystemErrorLog, which has to exist before lua_setErrorHandle() so that errors
    // end up in recordHandled. setfield pops the function and setglobal the table, so the stack is
    // balanced again.
    lua_newtable(g_pLuaState);
    lua_pushcfunction(g_pLuaState, &recordHandled);
    lua_setfield(g_pLuaState, -2, "SystemErrorLog");
    lua_setglobal(g_pLuaState, "KDebug");
    lua_setErrorHandle(g_pLuaState);
    lua_managerEx::setLookedUpErrorHandle(true);
    // Drops messages left by an earlier test, which would otherwise be handled here too.
    ZRNMessageManager::purge();
    ZRNMessageManager::init();
    g_handled.clear();
    // Reads go through the system's file utilities, which report a missing
    // file to the scripts.
    qelFileUtils::install();

    auto* requester = new Requester();
    const std::string missing = m_dir + "/missing.png";
    cache()->addImageAsync(missing, requester, static_cast<engine::SelTextureLoaded>(&Requester::loaded));
    pumpUploads(cache());
    // The loader thread's read failure waits for the rendering thread's queue.
    for (int i = 0; i < 10 && ZRNMessageManager::size() > 0; ++i)
        ZRNMessageManager::updata();
    std::vector<std::string> texts;
    for (const auto& [thread, text] : g_handled) {
        // Checked for all recorded calls: the read fails on the loader thread, but its report must
        // be carried over to the main thread before it touches Lua.
        EXPECT_EQ(thread, std::this_thread::get_id()) << text;
        texts.push_back(text);
    }
    // Two separate reports are expected, one for the failed read and one for the failed load. They
    // are searched for because their order is not part of the check.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "error: Get data from file(" + missing + ") failed!"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "error(async load fail): " + missing), texts.end());
    requester->release();
    // Undoes the install above, so that later tests do not use the file utilities that report to
    // the scripts.
    engine::FileUtils::purgeFileUtils();
    lua_managerEx::close();
    engine::ScriptEngineManager::purgeSharedManager();
}

TEST_F(AsyncTest, APlaceholderIsFilledInPlace) {
    const std::string path = writePng("late.png", 16);
    engine::Texture2D* placeholder = engine::Texture2D::qelCreate(engine::Size(16, 16));
    cache()->qelAddImageAsync(path, placeholder);
    // The placeholder is registered under the path at once, before the picture is loaded. Later
    // lookups get this same object, and the load fills it in place, so holders of the pointer need
    // not change it.
    EXPECT_EQ(cache()->textureForKey(path), placeholder);
    pumpUploads(cache());
    EXPECT_FALSE(placeholder->getIsQelTexture());
    EXPECT_NE(placeholder->getName(), 0u);
}

// A printf template for a sheet with one 8 by 8 frame; both %s take the texture's name.
const char* kSheet = "<plist><dict><key>frames</key><dict><key>one.png</key><dict><key>frame</key>"
                     "<string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
                     "<key>sourceSize</key><string>{8,8}</string></dict></dict><key>metadata</key><dict>"
                     "<key>format</key><integer>2</integer><key>textureFileName</key><string>%s</string>"
                     "<key>realTextureFileName</key><string>%s</string></dict></dict></plist>";

std::string sheetText(const std::string& texture) {
    char text[1024];
    // snprintf cuts a text that is too long for the buffer, so a very long texture name would give
    // a broken sheet.
    std::snprintf(text, sizeof text, kSheet, texture.c_str(), texture.c_str());
    return text;
}

TEST_F(TextureFixture, FrameLookupFallsBackToSplitSheetsThenTheDefault) {
    // The sheet names a texture that does not exist, while its single frame lies as a picture of
    // its own in qelSplitData. Loading still succeeds, and the sheet is noted as split.
    std::ofstream(m_dir + "/split.plist") << sheetText("absent.png");
    writePng("qelSplitData/one.png", 8);
    writePng("stray.png", 8);
    EXPECT_TRUE(frames()->addSpriteFramesWithFile(m_dir + "/split.plist"));
    EXPECT_TRUE(qelSplitPlist::shared()->isLoad(m_dir + "/split.plist"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFileAsync(m_dir + "/split.plist", nullptr, nullptr));

    engine::SpriteFrame* one = frames()->spriteFrameByName("one.png");
    ASSERT_NE(one, nullptr);
    // The rectangle covers the whole 8 by 8 picture, since a split frame has a file to itself.
    EXPECT_EQ(one->getRect(), engine::Rect(0, 0, 8, 8));
    // A second lookup gives the same object, so the frame was kept after the first.
    EXPECT_EQ(frames()->spriteFrameByName("one.png"), one);
    // The file is on disk but belongs to no sheet, and that alone does not make it a frame.
    EXPECT_EQ(frames()->spriteFrameByName(m_dir + "/stray.png"), nullptr);

    qelAsyncTextureMgr::sharedAsyncTextureMgr()->setDefaultTexture(writePng("default.png", 4));
    // true asks for the default picture when nothing is found. It is written with a side of 4, so
    // the rectangle shows which picture was used.
    engine::SpriteFrame* fallback = frames()->spriteFrameByName("nowhere.png", true);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getRect(), engine::Rect(0, 0, 4, 4));
    // The same name without the fallback still finds nothing, so the default was not stored under
    // it.
    EXPECT_EQ(frames()->spriteFrameByName("nowhere.png", false), nullptr);

    // The answer is false for a split sheet, yet the sheet is forgotten, as the next line shows.
    EXPECT_FALSE(qelUtil::removePlistAndTexture(m_dir + "/split.plist"));
    EXPECT_FALSE(qelSplitPlist::shared()->isLoad(m_dir + "/split.plist"));
}

TEST_F(TextureFixture, RemovingASheetInUseIsDeferredAndRetriedOnce) {
    writePng("atlas.png", 8);
    const std::string plist = m_dir + "/atlas.plist";
    std::ofstream(plist) << sheetText("atlas.png");
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(plist));
    engine::Sprite* sprite = nullptr;
    {
        // The pool drops the autoreleased reference at the end of the block, so the retain() is
        // the one that keeps the sprite. The release() further down can then really destroy it and
        // free its hold on the texture.
        engine::ThreadAutoreleasePool pool;
        sprite = engine::Sprite::createWithTexture(cache()->textureForKey(m_dir + "/atlas.png"));
        sprite->retain();
    }
    // The sprite still uses the texture, so the sheet stays and its removal is put on the deferred
    // list.
    EXPECT_FALSE(qelUtil::removePlistAndTexture(plist));
    EXPECT_TRUE(qelRemovePlistMgr::shared()->isDeferred(plist));
    qelUtil::removePlistAndTextureLeave();
    // The retry happened while the sprite was still alive, and the entry left the list all the
    // same. A removal that fails again is not queued a second time.
    EXPECT_EQ(qelRemovePlistMgr::shared()->deferredCount(), 0u);
    sprite->release();
    // With the sprite gone, an explicit call removes the texture and the sheet together.
    EXPECT_TRUE(qelUtil::removePlistAndTexture(plist));
    EXPECT_EQ(cache()->textureForKey(m_dir + "/atlas.png"), nullptr);
    EXPECT_FALSE(frames()->isSheetLoaded(plist));
}

} // namespace
