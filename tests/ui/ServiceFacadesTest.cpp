// Service facades for scripts: the localised text table, the audio, sprite
// frame and texture cache facades, and their script globals.
#include "UiFixture.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/SpriteFrameHooks.h"
#include "engine/sprite/TextureCache.h"
#include "src/binding/ScriptClassEntry.h"
#include "src/ui/lua_SimpleAudio.h"
#include "src/ui/lua_SpriteFrame.h"
#include "src/ui/lua_SpriteFrameCache.h"
#include "src/ui/lua_StringResource.h"
#include "src/ui/lua_TextureCache.h"
#include "tests/engine/render/GoldenImage.h"
#include "tests/engine/sprite/SheetFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Makes the parent directories first, because an ofstream does not create them. Binary mode keeps
// the bytes exactly as given, and the temporary stream closes at the end of the statement, so the
// file is complete before a test reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Remembers what the player asked of the music channel.
class RecordingBackend : public engine::SilentAudioBackend {
public:
    // The suffix puts the loop flag into the recorded string, so one comparison checks path, flag
    // and order of calls. The call is then passed on, so the silent backend still does its own
    // part.
    void playMusic(const std::string& path, bool loop) override {
        played.push_back(path + (loop ? " loop" : " once"));
        SilentAudioBackend::playMusic(path, loop);
    }
    std::vector<std::string> played;
};

// Registers the facades and the two script functions in the fixture's Lua state and routes the
// shared audio player to a recording backend while a test runs.
class ServiceFacadesTest : public UiFixture {
protected:
    ServiceFacadesTest() {
        Lunar<lua_SimpleAudio>::Register(L);
        Lunar<lua_SpriteFrameCache>::Register_noGc(L);
        Lunar<lua_SpriteFrame>::Register_noGc(L);
        Lunar<lua_TextureCache>::Register_noGc(L);
        lua_register(L, "StringResourceSetLang", lua_StringResourceSetLang);
        lua_register(L, "removeUnusedSpriteFrames", lua_removeUnusedSpriteFrames);
        // The player is shared by the whole process. The backend goes in first, so that end()
        // already works on it and the test does not start with sound state left by an earlier one.
        engine::SimpleAudioPlayer::setBackend(&backend);
        engine::SimpleAudioPlayer::end();
    }
    ~ServiceFacadesTest() override {
        // The reverse of the constructor: the player is ended while the backend is still
        // installed, and the pointer is cleared before the backend member is destroyed.
        engine::SimpleAudioPlayer::end();
        engine::SimpleAudioPlayer::setBackend(nullptr);
    }
    RecordingBackend backend;
};

// One case for the whole table: it lives from first use until exit.
TEST_F(ServiceFacadesTest, TextTableLoadsTheFirstStringElementOfALanguageAndKeepsItOnFailure) {
    const std::string dir = engine::test::makeTempDir("texts");
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    // The search paths belong to the shared FileUtils, so they are saved here and put back on the
    // last line. In between, the temporary directory is the single search path for the conf/text
    // files.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({dir + "/"});
    writeFile(dir + "/conf/text_bad.dwq",
              "<root/><string>{not json</string><string>{\"a\":\"late\"}</string>");
    // The leading element of another name holds "a" and the second string element holds another
    // title, so an empty "a" and the title "Heroes" together prove which element was read.
    writeFile(
        dir + "/conf/text_en.dwq",
        "<other>{\"a\":\"no\"}</other><string>{\"title\":\"Heroes\",\"flag\":true,\"n\":3,\"none\":null,"
        "\"empty\":\"\",\"list\":[1]}</string><string>{\"title\":\"second\"}</string>");
    writeFile(dir + "/conf/text_zh-CN.dwq", "<string>{\"title\":\"Yingxiong\"}</string>");
    lua_StringResource* texts = lua_StringResource::share();

    // The code is "en" before any language was set, although nothing is loaded yet. This check
    // needs a table that no earlier test has touched.
    EXPECT_EQ(texts->getLang(), "en");
    EXPECT_FALSE(texts->isLoaded());
    EXPECT_EQ(texts->get("title"), "");
    // Invalid JSON in the first element: not loaded, the second is not read.
    texts->setLang("bad");
    EXPECT_FALSE(texts->isLoaded());
    EXPECT_EQ(texts->get("a"), "");

    run("StringResourceSetLang('en')");
    ASSERT_TRUE(texts->isLoaded());
    struct Case {
        const char* key;
        const char* text;
    };
    // Strings come back as they are and true becomes "true". A number, a null, an array and an
    // absent key read as an empty string, the same as a real empty value.
    const Case cases[] = {{"title", "Heroes"}, {"flag", "true"}, {"n", ""},      {"none", ""},
                          {"empty", ""},       {"list", ""},     {"absent", ""}, {"a", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(texts->get(c.key), c.text) << c.key;

    // A missing file, a refused code, a non-string argument: the texts stay.
    for (const char* code :
         {"StringResourceSetLang('fr')", "StringResourceSetLang('../en')", "StringResourceSetLang('en/../x')",
          "StringResourceSetLang(42)", "StringResourceSetLang()", "StringResourceSetLang('')"}) {
        run(code);
        EXPECT_EQ(texts->get("title"), "Heroes") << code;
    }
    // The missing file still changed the current code to "fr", while the five calls after it left
    // the code alone. So the language and the loaded texts can differ.
    EXPECT_EQ(texts->getLang(), "fr");
    texts->setLang("zh-CN");
    EXPECT_EQ(texts->get("title"), "Yingxiong");
    // A later failed parse keeps the loaded table.
    texts->setLang("bad");
    EXPECT_EQ(texts->get("title"), "Yingxiong");
    // The second argument is the length in bytes: 3 for the array and 9 for the object. An array
    // at the top level gives -1, and an object gives 0 and its keys can then be read.
    EXPECT_EQ(texts->parseJsonString("[1]", 3), -1);
    EXPECT_EQ(texts->parseJsonString("{\"k\":\"v\"}", 9), 0);
    EXPECT_EQ(texts->get("k"), "v");
    files->setSearchPaths(searchPaths);
}

TEST_F(ServiceFacadesTest, AudioFacadeReadsLoopOnlyFromTwoArgumentsAndLeavesThePlayerWhenCollected) {
    run("audio = SimpleAudio() audio:playBackgroundMusic('a.ogg', true) "
        "audio:playBackgroundMusic('b.ogg', true, 1) audio:playBackgroundMusic('c.ogg') "
        "audio:playBackgroundMusic('d.ogg', nil)");
    // The true counts for a.ogg alone, which has exactly two arguments. With three arguments b.ogg
    // plays once in spite of its true, and the nil of d.ogg is a second argument that reads as
    // false.
    EXPECT_EQ(backend.played,
              (std::vector<std::string>{"a.ogg loop", "b.ogg once", "c.ogg once", "d.ogg once"}));
    // select('#', ...) counts results, so 0 shows that playEffect without a path returns nothing
    // at all, which a plain assignment could not tell from a returned nil.
    run("audio:setEffectsVolume(0.25) id = audio:playEffect('hit.wav') none = select('#', "
        "audio:playEffect())");
    EXPECT_EQ(global("id"), "1");
    EXPECT_EQ(global("none"), "0");
    // A failed call leaves its error message on the stack, hence the pop. The refused value also
    // leaves the volume at 0.25, as the check below shows.
    EXPECT_NE(luaL_dostring(L, "audio:setEffectsVolume('loud')"), LUA_OK);
    lua_pop(L, 1);
    // In Lua the first collection runs the finalizer of the dropped userdata and the next one can
    // free its memory. Neither may stop the music or reset the volume, which belong to the shared
    // player.
    run("audio = nil collectgarbage() collectgarbage()");
    engine::SimpleAudioPlayer* player = engine::SimpleAudioPlayer::sharedEngine();
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 0.25f);
    // The word end is reserved in Lua, so the method is fetched by its string name and given the
    // object by hand. The new facade reads the volume set through the collected one.
    run("local a = SimpleAudio() v = a:getEffectsVolume() a['end'](a)");
    EXPECT_EQ(global("v"), "0.25");
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
}

TEST_F(ServiceFacadesTest, SharedFrameCacheFacadeIsTheFirstMadeAndNeverDangles) {
    lua_SpriteFrameCache* first = new lua_SpriteFrameCache();
    EXPECT_EQ(lua_SpriteFrameCache::shared(), first);
    auto* second = new lua_SpriteFrameCache();
    EXPECT_EQ(lua_SpriteFrameCache::shared(), first);
    // Giving up the second facade must leave the shared pointer on the first, which the script
    // calls below rely on.
    second->release();
    first->pushMeToLua(L);
    lua_setglobal(L, "cache");
    // rawequal shows that the shared facade arrives as the same Lua value and not as a second
    // wrapper. The final release gives up the reference from new, so first must not be used after
    // this line.
    run("shared = cache:sharedSpriteFrameCache() same = tostring(rawequal(shared, cache)) cache:release()");
    EXPECT_EQ(global("same"), "true");
    // The released facade is gone; asking for the shared one makes another.
    run("ok = tostring(pcall(function() return shared:sharedSpriteFrameCache() end))");
    EXPECT_EQ(global("ok"), "false");
    EXPECT_NE(lua_SpriteFrameCache::shared(), nullptr);
    run("frame = SpriteFrame() kind = type(frame)");
    EXPECT_EQ(global("kind"), "userdata");
}

TEST_F(ServiceFacadesTest, TextureCacheFacadeIsDeletedByItsRelease) {
    run("t = TextureCache() t:removeUnusedTextures() t:setAntiAliasTextures('missing.png', true) t:release() "
        "ok, message = pcall(function() t:removeAllTextures() end)");
    // When the function fails, pcall returns the error message as its second result. A call on a
    // released facade must end in an error that names the class.
    EXPECT_NE(global("message").find("TextureCache object was released"), std::string::npos);
}

// Loads a real sheet into textures, which needs a GL context, so this fixture builds its own Lua
// state on the GL test base instead of using UiFixture.
class FrameFacadeGLTest : public engine::test::GLContextTest {
protected:
    void SetUp() override {
        engine::test::GLContextTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<lua_SpriteFrameCache>::Register_noGc(L);
        lua_register(L, "removeUnusedSpriteFrames", lua_removeUnusedSpriteFrames);
        dir = engine::test::makeTempDir("frame-facade");
        plist = engine::test::writeSheet(dir);
    }
    void TearDown() override {
        // The hook may hold a bare pointer to a cached frame, so it is cleared before the caches
        // are purged. The GL base is torn down last, because deleting textures needs the context.
        engine::SpriteFrameHooks::get().defaultFrame = nullptr;
        lua_close(L);
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::TextureCache::purgeSharedTextureCache();
        engine::test::GLContextTest::TearDown();
    }
    void run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    std::string text(const char* name) {
        lua_getglobal(L, name);
        // luaL_tolstring pushes the converted text above the original value, so two entries are
        // popped, after the text was copied into value.
        std::string value = luaL_tolstring(L, -1, nullptr);
        lua_pop(L, 2);
        return value;
    }
    lua_State* L = nullptr;
    std::string dir, plist;
};

TEST_F(FrameFacadeGLTest, SheetLoadsFromTheLastOfTwoArgumentsAndUnknownFramesGetTheDefault) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    // With three arguments the call loads nothing, although the real path comes first. With two,
    // the path is taken from the last one and the first is ignored.
    run("cache = SpriteFrameCache() cache:addSpriteFramesWithFile('" + plist + "', 'x', 'y')");
    EXPECT_FALSE(frames->isSheetLoaded(plist));
    run("cache:addSpriteFramesWithFile('ignored', '" + plist + "')");
    EXPECT_TRUE(frames->isSheetLoaded(plist));
    run("red = cache:spriteFrameByName('red.png') kind = type(red)");
    EXPECT_EQ(text("kind"), "userdata");
    lua_getglobal(L, "red");
    // For a light userdata lua_touserdata returns the stored pointer, so equality shows that the
    // script got the cached frame itself and not a copy.
    EXPECT_EQ(lua_touserdata(L, -1), frames->spriteFrameByName("red.png"));
    lua_pop(L, 1);

    engine::SpriteFrame* fallback = frames->spriteFrameByName("dot.png");
    engine::SpriteFrameHooks::get().defaultFrame = [fallback] { return fallback; };
    run("other = cache:spriteFrameByName('nowhere.png')");
    lua_getglobal(L, "other");
    EXPECT_EQ(lua_touserdata(L, -1), fallback);
    lua_pop(L, 1);

    // Frames that nothing uses go.
    run("removeUnusedSpriteFrames()");
    // The default frame hook is still set here, so the null also shows that the native lookup does
    // not put in the default by itself; the script facade does.
    EXPECT_EQ(frames->spriteFrameByName("red.png"), nullptr);
}

} // namespace
