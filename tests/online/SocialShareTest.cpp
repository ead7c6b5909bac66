/*
 * Runs the Lua class ZRNSNS as a script would, to check that the network calls answer false or
 * return nothing, that Facebook's settings come from the configuration, and where a screenshot is
 * written. The base fixture builds a clean folder tree, loads the settings and creates a Lua state
 * with a global sns, which eval calls and whose results it turns into text. The second fixture
 * adds a headless window and a scene, so that the picture calls have something to capture. Shell
 * folders, configuration, search paths and director are shared by the whole process, so TearDown
 * clears them for the next test.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Image.h"
#include "src/binding/ScriptClassEntry.h"
#include "src/core/ShellExports.h"
#include "src/core/config/ZRNSpriteConfigManager.h"
#include "src/online/device/lua_ZRNSNS.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "ZRNSNS" registered into a fresh state (nothing registers it in the
// game), the shell's folders in the test's temporary folder and the
// framework configuration's set 0 with the networks' settings.
class SocialShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "social";
        // The path is the same for every test here, so a screenshot left by an earlier one would
        // otherwise be found again.
        fs::remove_all(root);
        fs::create_directories(root / "package");
        vek2_setShellFolders((root / "files").c_str(), "", "", (root / "cache").c_str());
        // The images folder below assets is not made here, though the screenshot test expects its
        // file in it.
        fs::create_directories(root / "cache" / "assets");
        const fs::path config = root / "package" / "sns.xml";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before load reads it.
        std::ofstream(config)
            << "<config><sns><facebook><sAppID>fb-id</sAppID><sAppSecret>fb-secret</sAppSecret>"
               "<sAppName>Vek</sAppName></facebook><twitter><sAppKey>tw</sAppKey></twitter>"
               "</sns></config>";
        ZRNSpriteConfigManager::share()->load(config.string(), 0);
        L = luaL_newstate();
        luaL_openlibs(L);
        const ScriptClassEntry classes[] = {lunarCollectedClass<lua_ZRNSNS>()};
        registerScriptClasses(L, classes);
        // The object is kept in a global, so that all later chunks of a test call the same one.
        ASSERT_EQ(luaL_dostring(L, "sns = ZRNSNS()"), LUA_OK);
    }
    void TearDown() override {
        // Closing the state runs the finalizers of what the script still holds, while the
        // configuration they might reach still exists.
        lua_close(L);
        ZRNSpriteConfigManager::purge();
        engine::FileUtils::sharedFileUtils()->setSearchPaths({});
        vek2_setShellFolders("", "", "", "");
    }

    // Wraps the chunk in tostring, so booleans, numbers and strings compare alike: sns:isFbLogin()
    // runs as "return tostring(sns:isFbLogin())" and gives "false". A call that returns no value
    // makes tostring itself raise an error, which comes back as text starting with "error: ".
    std::string eval(const std::string& chunk) {
        if (luaL_dostring(L, ("return tostring(" + chunk + ")").c_str()) != LUA_OK) {
            // The text belongs to Lua and is sure to live only while it is on the stack, so it is
            // copied before the stack is cleared.
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return "error: " + error;
        }
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    fs::path root;
    lua_State* L = nullptr;
};

// A running scene of one colour in a 64x48 headless window.
class ScreenshotTest : public SocialShareTest {
protected:
    void SetUp() override {
        SocialShareTest::SetUp();
        view.setFrameSize(64, 48);
        // The design size equals the frame size, so one design unit is one pixel of the saved
        // picture.
        view.setDesignResolutionSize(64, 48, engine::ResolutionPolicy::FixedHeight);
        ASSERT_TRUE(view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        engine::Director* director = engine::Director::sharedDirector();
        director->setOpenGLView(&view);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B{200, 40, 40, 255}));
        director->runWithScene(scene);
        // No main loop runs in the test, so the change to the new scene is made by a direct call.
        director->setNextScene();
    }
    void TearDown() override {
        // The director and the shaders are released first, while the view, a member of the
        // fixture, still exists.
        engine::Director::sharedDirector()->purgeDirector();
        engine::ShaderCache::purgeSharedShaderCache();
        SocialShareTest::TearDown();
    }

    void expectRedPicture(const fs::path& path) {
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(path.string())) << path;
        EXPECT_EQ(image.getWidth(), 64);
        EXPECT_EQ(image.getHeight(), 48);
        // The pixel at column 32 of row 24: 24 * 64 + 32 = 1568 pixels in, which for three
        // channels is byte 4704.
        const std::uint8_t* centre = image.getData().data() + (static_cast<size_t>(24) * 64 + 32) *
                                                                  static_cast<size_t>(image.getChannels());
        // JPEG is lossy: near the scene's colour.
        EXPECT_NEAR(centre[0], 200, 8);
        EXPECT_NEAR(centre[1], 40, 8);
        EXPECT_NEAR(centre[2], 40, 8);
    }

    // Members are destroyed in reverse order, so the view goes before the pool.
    engine::ThreadAutoreleasePool pool;
    engine::GLView view;
};

} // namespace

TEST_F(SocialShareTest, TheNetworksAnswerFalseAndTheirOtherCallsNothing) {
    // Where a call returns nothing, select('#', ...) counts its results: "0" tells no value from a
    // nil, which would count as one.
    const std::pair<const char*, const char*> cases[] = {
        {"sns:openFaceBookGameUrl()", "false"},
        {"sns:openTwitterGameUrl()", "false"},
        {"sns:feedFBLoginBtn('a', 'b', 'c', 'd', 'e')", "false"},
        {"sns:feedFBLoginBtn('a', 'b', 'c', 'd', 'e', 'f', 'g')", "false"},
        {"sns:feedFBWithImage('a', 'b', 'c', 'd', 'e', 'f', 'g', true)", "false"},
        {"sns:feedFBLogout()", "false"},
        {"sns:isFbLogin()", "false"},
        {"sns:feedTWLoginBtn('t')", "false"},
        {"sns:feedTWWithImage('t', 'u', true)", "false"},
        {"sns:feedSinaWeibo('t')", "false"},
        {"sns:feedSinaWeiboBtn('t', 'u')", "false"},
        {"sns:feedQWeibo('t', 'u', false)", "false"},
        {"sns:feedQWeiboBtn('t')", "false"},
        {"sns:feedRRWithImage('a', 'b', 'c', 'd', 'e')", "false"},
        {"sns:feedRRLoginBtn('a', 'b', 'c', 'd', 'e')", "false"},
        {"select('#', sns:init())", "0"},
        {"select('#', sns:postFBScore(100))", "0"},
        {"select('#', sns:postFBAchievement('first', 50))", "0"},
        {"select('#', sns:sendWeiboWithShotcatScreen('look'))", "0"},
        // Without a window there is no picture to share.
        {"sns:feedTWWithCurShotcatImage('t')", "false"},
        {"sns:feedSinaCurShotcatImage('t', true)", "false"},
        {"sns:feedQWeiboCurShotcatImage('t')", "false"},
        {"sns:shotcatCurrentScreen()", ""},
    };
    for (const auto& [chunk, result] : cases)
        EXPECT_EQ(eval(chunk), result) << chunk;
    // Twenty-two methods.
    int methods = 0;
    // The table has no stored length; an entry with a null name ends it.
    for (const auto* entry = lua_ZRNSNS::methods; entry->name; ++entry)
        ++methods;
    EXPECT_EQ(methods, 22);
}

TEST_F(SocialShareTest, InitKeepsFacebooksIdAndSecretFromTheConfiguration) {
    std::vector<std::string> lines;
    // The hook refers to the local lines, so the previous hook is put back before an ASSERT can
    // leave the test.
    engine::LogHook previous = engine::setLogHook([&](const char* text) { lines.emplace_back(text); });
    // init returns nothing, so the tostring in eval fails after init has run; that error text is
    // ignored here.
    eval("sns:init()");
    eval("sns:feedFBLoginBtn('a', 'b', 'c', 'd', 'e')");
    engine::setLogHook(previous);
    ASSERT_NE(lua_ZRNSNS::share(), nullptr);
    EXPECT_EQ(lua_ZRNSNS::share()->getAppID(), "fb-id");
    EXPECT_EQ(lua_ZRNSNS::share()->getAppSecret(), "fb-secret");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "feedFBLoginBtn 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "feedFBLoginBtn 1"), lines.end());
    // Without the item the settings read empty.
    ZRNSpriteConfigManager::purge();
    std::ofstream(root / "package" / "empty.xml") << "<config><sns/></config>";
    ZRNSpriteConfigManager::share()->load((root / "package" / "empty.xml").string(), 0);
    // The shared object still holds "fb-id" and "fb-secret", so this second read must overwrite
    // them with empty texts, not merely skip the missing item.
    lua_ZRNSNS::share()->initFacebook();
    EXPECT_EQ(lua_ZRNSNS::share()->getAppID(), "");
    EXPECT_EQ(lua_ZRNSNS::share()->getAppSecret(), "");
}

TEST_F(ScreenshotTest, TheScreenIsSavedAsAJpegInTheAssetsFolder) {
    const fs::path expected = root / "cache" / "assets" / "images" / "screenshot.jpg";
    // Both paths are normalised, so a doubled slash or a "." in the returned path makes no
    // difference.
    EXPECT_EQ(fs::path(eval("sns:shotcatCurrentScreen()")).lexically_normal(), expected.lexically_normal());
    expectRedPicture(expected);
    EXPECT_FALSE(fs::exists(expected.string() + ".part.jpg"));
    // The same calls answer false without a window; with a picture to share they answer true.
    for (const char* chunk : {"sns:feedTWWithCurShotcatImage('t')", "sns:feedSinaCurShotcatImage('t', true)",
                              "sns:feedQWeiboCurShotcatImage('t')"})
        EXPECT_EQ(eval(chunk), "true") << chunk;
}

// A screenshot that the search paths find in a folder of the shell is
// replaced there; one found in the package is never written over.
TEST_F(ScreenshotTest, AScreenshotFoundInTheShellsFoldersIsReplacedThereOnlyThere) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    fs::create_directories(root / "package" / "images");
    std::ofstream(root / "package" / "images" / "screenshot.jpg") << "packaged";
    // The download folder comes first but has no screenshot yet, so the search finds the packaged
    // one and the new picture must go to assets instead.
    files->setSearchPaths({(root / "cache" / "download").string(), (root / "package").string()});
    const fs::path assets = root / "cache" / "assets" / "images" / "screenshot.jpg";
    EXPECT_EQ(fs::path(eval("sns:shotcatCurrentScreen()")).lexically_normal(), assets.lexically_normal());
    std::ifstream packaged(root / "package" / "images" / "screenshot.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(packaged), {}), "packaged");

    const fs::path download = root / "cache" / "download" / "images" / "screenshot.jpg";
    fs::create_directories(download.parent_path());
    std::ofstream(download) << "old";
    // The name was already looked up when only the packaged file existed; the cached answer must
    // go before the new file can be found.
    files->purgeCachedEntries();
    EXPECT_EQ(fs::path(eval("sns:shotcatCurrentScreen()")).lexically_normal(), download.lexically_normal());
    // The file held the text "old", which is no picture, so decoding it as one proves that it was
    // replaced.
    expectRedPicture(download);
}
