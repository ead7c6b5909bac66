// The shell library's start-up as a shell sees it: the subsystems above the
// core join the launch and every reset through the library's own hooks.

#include "src/binding/LunarUserdata.h"
#include "src/core/factory/DynamicClassFactory.h"
#include "src/core/lua/LuaState.h"
#include "src/online/lua_ProtoRPC.h"
#include "src/ui/lua_TouchInterface.h"
#include "tests/host/ShellSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Counts its runs; the reset runs it again in the new main state.
const char* kMainScript = R"(
started = (started or 0) + 1
)";

const char* kHotUpdateScript = R"(
ResetApplication()
)";

class ShellStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("vek2_shell_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        const fs::path package = m_root / "package";
        writeFile(package / "version.ini", "1.0\n");
        writeFile(package / "sc" / "game.lua", kMainScript);
        writeFile(package / "sc" / "hotUpdate.sc", kHotUpdateScript);
        shell_test::startShell(m_root, package, 1366, 768);
        frames(3);
    }
    void TearDown() override { shell_test::stopShell(m_root); }

    static void frames(int n) { shell_test::frames(n); }
    static void run(const char* chunk) {
        ASSERT_EQ(luaL_dostring(g_pLuaState, chunk), LUA_OK) << lua_tostring(g_pLuaState, -1);
    }
    static int globalInt(const char* name) {
        lua_getglobal(g_pLuaState, name);
        const int value = static_cast<int>(lua_tointeger(g_pLuaState, -1));
        lua_pop(g_pLuaState, 1);
        return value;
    }
    static bool hasGlobal(const char* name) {
        lua_getglobal(g_pLuaState, name);
        const bool found = !lua_isnil(g_pLuaState, -1);
        lua_pop(g_pLuaState, 1);
        return found;
    }
    // Restarts the game in place and lets the new main script run.
    static void hotUpdate() {
        run("fromTheOldState = true ZRN_HotUpdate()");
        frames(6);
        ASSERT_NE(g_pLuaState, nullptr);
        ASSERT_FALSE(hasGlobal("fromTheOldState"));
        ASSERT_EQ(globalInt("started"), 1);
    }

    fs::path m_root;
};

// The classes of each layer: the UI's and the engine wrapper's, the battle
// field's, the online bridge and the core's own.
const char* const kClasses[] = {"Director", "Scene",         "Layer",           "Sprite",
                                "Button",   "RVBattleField", "CRVParallaxNode", "ProtoRPC",
                                "Math",     "CRVSoundCatch", "removeAllActions"};

TEST_F(ShellStartupTest, TheMainStateHasEveryLayersClassesAtLaunchAndAfterAReset) {
    ASSERT_EQ(globalInt("started"), 1);
    for (const char* name : kClasses)
        EXPECT_TRUE(hasGlobal(name)) << name << " at launch";
    hotUpdate();
    for (const char* name : kClasses)
        EXPECT_TRUE(hasGlobal(name)) << name << " after the reset";
}

TEST_F(ShellStartupTest, TheTouchLookupGlobalAnswersNothingForAnUnknownGuid) {
    run("found = qelGetObjByGUID('no-such-guid') == nil and 1 or 0");
    EXPECT_EQ(globalInt("found"), 1);
}

TEST_F(ShellStartupTest, TheLaunchInstallsTheTouchSoundPlayer) {
    ASSERT_NE(lua_TouchInterface::getISoundPlay(), nullptr);
    // The demo's bank has no such event: the facade answers no effect, and
    // nothing crashes on the way.
    EXPECT_EQ(lua_TouchInterface::getISoundPlay()("event:/UI/NoSuchEvent", false), 0xFFFFFFFFu);
}

TEST_F(ShellStartupTest, TheBattleMapsGroundClassesAreInTheFactory) {
    DynamicClassFactory* factory = DynamicClassFactory::share();
    for (const char* name : {"CRVMapGround", "CRVMapWater", "CRVMapLava"})
        EXPECT_TRUE(factory->isRegistered(name)) << name;
}

TEST_F(ShellStartupTest, AnRpcBridgeLetsGoOfTheMainStateWhenItCloses) {
    // A bridge with a callback table, dialling a port nobody listens on.
    run("Callbacks = {} rpc = ProtoRPC() rpc:StartRPC('127.0.0.1', 0, false, '', 'OnConnected', "
        "'OnUnconnected', "
        "'Callbacks')");
    lua_getglobal(g_pLuaState, "rpc");
    auto* bridge = dynamic_cast<lua_ProtoRPC*>(getLunarEngineObject(g_pLuaState, -1));
    lua_pop(g_pLuaState, 1);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->getState(), g_pLuaState);
    frames(2);
    hotUpdate();
    EXPECT_EQ(bridge->getState(), nullptr);
    EXPECT_EQ(bridge->getPhase(), lua_ProtoRPC::kIdle);
    // The bridge is no longer updated: nothing reaches the closed state.
    frames(10);
    EXPECT_EQ(bridge->getPhase(), lua_ProtoRPC::kIdle);
    EXPECT_EQ(bridge->getState(), nullptr);
    // Scripts never delete a bridge, and the closed state cannot reach it.
    bridge->release();
}

} // namespace
