// The demo's screens as its scene files lay them out: the title screen's
// layout, loaded at once, and the battle HUD, loaded frame by frame, each
// drawn alone and compared with its golden picture.
// VEK2_UPDATE_GOLDEN=1 rewrites tests/host/golden/.
#include "GoldenImage.h"
#include "src/core/lua/LuaState.h"
#include "tests/host/ShellSession.h"

#include "engine/render/EglContext.h"
#include "engine/sprite/Image.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 683, kHeight = 384;

class DemoScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("vek2_demo_screens_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        shell_test::startShell(m_root, VEK2_DEMO_DIR, kWidth, kHeight);
        shell_test::frames(8); // the main script has run: the title is up
    }
    void TearDown() override { shell_test::stopShell(m_root); }

    static void run(const char* chunk) {
        ASSERT_EQ(luaL_dostring(g_pLuaState, chunk), LUA_OK) << lua_tostring(g_pLuaState, -1);
    }
    static bool globalIsTrue(const char* name) {
        lua_getglobal(g_pLuaState, name);
        const bool set = lua_toboolean(g_pLuaState, -1) != 0;
        lua_pop(g_pLuaState, 1);
        return set;
    }
    // The frame the shell draws now, as the golden pictures compare it.
    engine::FramePixels frame() const {
        const std::string path = (m_root / "frame.png").string();
        engine::FramePixels pixels;
        engine::Image image;
        if (!vek2_saveFrame(path.c_str()) || !image.initWithImageFile(path)) return pixels;
        pixels.width = image.getWidth();
        pixels.height = image.getHeight();
        const int channels = image.getChannels();
        const auto& data = image.getData();
        pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4, 255);
        for (size_t i = 0; i < static_cast<size_t>(pixels.width) * pixels.height; ++i)
            for (int c = 0; c < 3; ++c)
                pixels.rgba[i * 4 + c] = data[i * channels + c];
        return pixels;
    }

    fs::path m_root;
};

// The title's layout alone in a scene of its own, loaded at once: backdrop,
// band, score counter, name panel and the two buttons with their captions.
TEST_F(DemoScreensTest, TheTitleLayoutMatchesItsGoldenPicture) {
    run(R"(
        local scene = Scene()
        goldenTitle = {}
        loadLevelFile("ui/title.dwq", scene, "onGoldenTitle", "goldenTitle")
        local d = Director() d:replaceScene(scene) d:release()
    )");
    shell_test::frames(2);
    lua_getglobal(g_pLuaState, "goldenTitle");
    lua_getfield(g_pLuaState, -1, "startButton");
    EXPECT_FALSE(lua_isnil(g_pLuaState, -1)) << "the named nodes went into the bind table";
    lua_pop(g_pLuaState, 2);
    EXPECT_TRUE(engine::test::matchesGolden(frame(), "tests/host/golden/demo_title_layout.png"));
}

// The battle HUD alone, loaded frame by frame into a layer: the dispatch
// buttons, the equipment bar, the leadership icon and the (hidden) wake
// buttons and boss bar; it is complete only some frames after the call.
TEST_F(DemoScreensTest, TheBattleHudBuiltFrameByFrameMatchesItsGoldenPicture) {
    run(R"(
        local scene = Scene()
        local layer = Layer()
        scene:addChild(layer)
        goldenHudLoaded = false
        function onGoldenHud() goldenHudLoaded = true end
        loadLevelFileAsync("ui/battle_hud.dwq", layer, "onGoldenHud")
        local d = Director() d:replaceScene(scene) d:release()
    )");
    EXPECT_FALSE(globalIsTrue("goldenHudLoaded")) << "built over the next frames";
    for (int i = 0; i < 300 && !globalIsTrue("goldenHudLoaded"); ++i)
        shell_test::frames(1);
    ASSERT_TRUE(globalIsTrue("goldenHudLoaded"));
    shell_test::frames(30); // the new scene runs and its pictures are drawn
    EXPECT_TRUE(engine::test::matchesGolden(frame(), "tests/host/golden/demo_battle_hud.png"));
}

} // namespace
