// The hot update, the reset and the exit, through the shell entries as the
// host drives them, on a package made by each test and a virtual clock.

#include "src/core/ShellExports.h"

#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/startup/ZRN_GameDelegate.h"
#include "src/core/wiring/SubsystemDescription.h"

#include "../ShellRun.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::count;
using testfiles::readFile;
using testfiles::writeFile;

// started counts the runs of this script within one Lua state, so a fresh state reads 1 after its
// first run, while running it again in the same state would read 2. onSystemExit stays silent
// unless a test has registered record in that state.
const char* kMainScript = R"(
errors = {}
KDebug = { SystemErrorLog = function(e) errors[#errors + 1] = tostring(e) return e end }
started = (started or 0) + 1
function onSystemExit() if record then record("onSystemExit") end end
)";

const char* kHotUpdateScript = "ResetApplication()\n";

// What the purges and the script callbacks did, in order.
std::vector<std::string> g_events;

// Called from Lua with one string, and returns 0 because it leaves no results. luaL_checkstring
// raises a Lua error for an argument that is neither a string nor a number, so nothing is added in
// that case.
int recordFromScript(lua_State* L) {
    g_events.emplace_back(luaL_checkstring(L, 1));
    return 0;
}

// Subsystems above the core whose purges record that they ran.
template <Singleton S> void recordPurge() {
    g_events.emplace_back(singletonName(S));
}
// Each distinct argument list makes its own constant array, with one entry per singleton in the
// order written. The descriptions below can refer to these arrays for the whole run of the
// program.
template <Singleton... S> constexpr SingletonPurge kRecorded[] = {{S, &recordPurge<S>}...};

// The rows stand in ascending number, which is not the order the tests expect the purges to run
// in: a reset runs those of 5, 4, 3, and the exit runs 6, 5, 4, 3, 10. Within number 3 the order
// of the row is kept.
const SubsystemDescription kRecordingSubsystems[] = {
    {.number = 3, .purges = kRecorded<Singleton::CRVRecord, Singleton::CRVNotificationCenter>},
    {.number = 4, .purges = kRecorded<Singleton::CRVSpriteCatch>},
    {.number = 5, .purges = kRecorded<Singleton::CRVPluginManager>},
    {.number = 6, .purges = kRecorded<Singleton::CRVGroupsCreater>},
    {.number = 10, .purges = kRecorded<Singleton::lua_IqelDownloadMgr>},
};

// Whether the main state that is closing still answers (it must: the
// listeners run before it closes), and how many closed.
int g_closings = 0;
// A state whose main script has not run yet has nil in started and is not counted. The pop leaves
// the closing state's stack as it was found.
void countClosing(lua_State* closing) {
    lua_getglobal(closing, "started");
    if (lua_isnumber(closing, -1)) ++g_closings;
    lua_pop(closing, 1);
}

// Every main state that closes, whether its script ran or not.
int g_anyClosings = 0;
void countAnyClosing(lua_State*) {
    ++g_anyClosings;
}

// Each test gets a folder of its own, named after the process and the test, so test processes
// running side by side do not share files. SetUp writes the package but does not start the shell,
// which lets a test replace scripts or add files and listeners before it calls start().
class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("vek2_reset_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_package = m_root / "package";
        writeFile(m_package / "version.ini", "1.0\n");
        writeFile(m_package / "sc" / "game.lua", kMainScript);
        writeFile(m_package / "sc" / "hotUpdate.sc", kHotUpdateScript);
        for (const char* dir : {"files", "external", "storage", "cache"})
            fs::create_directories(m_root / dir);
        // These globals outlive the fixture object, so counts from an earlier test in the same
        // process would otherwise be added to this one's.
        g_events.clear();
        g_closings = 0;
        g_anyClosings = 0;
    }
    // The shell stops while its folders and listeners still exist. Several tests have already
    // called stop() by then, so a second call has to be harmless. The listeners are registered
    // statically, not in the fixture, and would carry over into the next test if they stayed.
    void TearDown() override {
        stop();
        lua_managerEx::removeCloseListener(&countClosing);
        lua_managerEx::removeCloseListener(&countAnyClosing);
        fs::remove_all(m_root);
    }

    void start() { m_shell.start(m_root, m_package); }
    // Both tests that use this call it before start(), so the recorded purges are in place when
    // the shell comes up.
    void installRecordingSubsystems() {
        for (const SubsystemDescription& d : kRecordingSubsystems)
            m_shell.install(d);
    }
    void frames(int n) { ShellRun::frames(n); }
    void stop() { m_shell.stop(); }
    // What a script's ZRN_HotUpdate does: the next frame restarts.
    void requestHotUpdate() {
        // A failed ASSERT here returns from this helper alone; the calling test carries on after
        // the call.
        ASSERT_NE(g_pLuaState, nullptr);
        lua_getglobal(g_pLuaState, "ZRN_HotUpdate");
        ASSERT_TRUE(lua_isfunction(g_pLuaState, -1));
        lua_call(g_pLuaState, 0, 0);
    }
    // Tells three situations apart: -1 means there is no main state, 0 that the state exists but
    // the global is unset, since lua_tointeger gives 0 for nil, and other values come from the
    // script or from setGlobalInt.
    int globalInt(const char* name) {
        if (!g_pLuaState) return -1;
        lua_getglobal(g_pLuaState, name);
        const int v = static_cast<int>(lua_tointeger(g_pLuaState, -1));
        lua_pop(g_pLuaState, 1);
        return v;
    }
    // Needs a live main state, because the pointer is used without the test that globalInt makes.
    void setGlobalInt(const char* name, int value) {
        lua_pushinteger(g_pLuaState, value);
        lua_setglobal(g_pLuaState, name);
    }
    std::string log() const { return readFile(m_root / "external" / "VEK2.log"); }
    // Answers null unless the running scene has exactly one child and that child is a LayerColor,
    // so a non-null result also shows that nothing else was added to the scene.
    engine::LayerColor* runningLayer() {
        engine::Scene* scene = engine::Director::sharedDirector()->getRunningScene();
        if (!scene || scene->getChildren().size() != 1) return nullptr;
        return dynamic_cast<engine::LayerColor*>(scene->getChildren()[0]);
    }

    fs::path m_root, m_package;
    ShellRun m_shell;
};

// Counted from the request, frame 1 tears down and resets, frame 2 has the colour scene running,
// frame 3 still shows started at 0, and frame 4 runs the main script. Tests below that advance 4
// frames after a request rely on this count.
TEST_F(ResetTest, HotUpdateThenResetRunsTheMainScriptAgainOnTheThirdStep) {
    start();
    frames(3);
    ASSERT_EQ(globalInt("started"), 1);
    EXPECT_FALSE(engine::Director::sharedDirector()->isDisplayStats());
    // A marker that the main script does not set. Reading 0 for it after the teardown shows that
    // the state was replaced and not merely reused.
    setGlobalInt("survivesReset", 7);
    writeFile(m_root / "font.fnt", "common lineHeight=10\npage id=0 file=\"font.png\"\n");
    ASSERT_NE(engine::BitmapFontCache::configurationFor((m_root / "font.fnt").string()), nullptr);
    // The value is held in memory and no file exists yet, so a file found after the teardown must
    // have been written by it.
    engine::UserDefaults::sharedUserDefaults()->setIntegerForKey("level", 4);
    ASSERT_FALSE(engine::UserDefaults::isXMLFileExist());
    engine::Object observer;
    engine::NotificationCenter::sharedNotificationCenter()->addObserver(&observer, "n",
                                                                        [](engine::Object*) {});
    requestHotUpdate();

    // The teardown frame: the hot-update script resets at once.
    frames(1);
    // The reset has already made a new state within the teardown frame, hence 0 for both globals
    // and not the -1 of a missing state. The main script waits for a later frame.
    ASSERT_NE(g_pLuaState, nullptr);
    EXPECT_EQ(globalInt("survivesReset"), 0);
    EXPECT_EQ(globalInt("started"), 0);
    EXPECT_FALSE(ZRN_GameDelegate::m_bHasCallLua);
    EXPECT_NE(g_pLuaThread, nullptr);
    EXPECT_TRUE(engine::Director::sharedDirector()->isDisplayStats());
    EXPECT_TRUE(engine::Director::sharedDirector()->isAnimationRunning());
    EXPECT_EQ(engine::BitmapFontCache::count(), 0u); // the teardown purged the bitmap fonts
    // and the user defaults, which wrote their unsaved value first.
    EXPECT_TRUE(engine::UserDefaults::isXMLFileExist());
    EXPECT_EQ(engine::UserDefaults::sharedUserDefaults()->getIntegerForKey("level"), 4);
    // and the engine's notification centre.
    EXPECT_EQ(engine::NotificationCenter::sharedNotificationCenter()->observerCount(), 0u);

    // The colour scene runs from the next frame on.
    frames(1);
    engine::LayerColor* layer = runningLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), (engine::Color3B{255, 52, 179}));
    EXPECT_EQ(layer->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(globalInt("started"), 0);
    frames(1);
    EXPECT_EQ(globalInt("started"), 1);
    EXPECT_TRUE(ZRN_GameDelegate::m_bHasCallLua);
    // Further frames must not run the main script again, which would raise started to 2.
    frames(5);
    EXPECT_EQ(globalInt("started"), 1);

    const std::string text = log();
    EXPECT_NE(text.find("strHotUpdateFile is "), std::string::npos);
    EXPECT_NE(text.find("hot update nResult == 0  "), std::string::npos);
    EXPECT_LT(text.find("ResetApplication begin"), text.find("ResetApplication end"));
    EXPECT_EQ(count(text, "CallLua Begin! "), 2);
}

// Compares the whole list, so it also proves absences: CRVGroupsCreater and lua_IqelDownloadMgr
// are installed too but must not be purged by a reset. The exit test below expects both.
TEST_F(ResetTest, ResetPurgesInItsOrderAndLeavesTheExitOnlySingletons) {
    installRecordingSubsystems();
    start();
    frames(3);
    requestHotUpdate();
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"CRVPluginManager", "CRVSpriteCatch", "CRVRecord",
                                                  "CRVNotificationCenter"}));
}

TEST_F(ResetTest, FiftyResetsInARowEachBringUpAWorkingMainState) {
    lua_managerEx::addCloseListener(&countClosing);
    start();
    frames(3);
    // Four frames complete one restart. The closings then equal the round number, so each round
    // closes exactly one state whose script had run, and started at 1 shows that its successor is
    // new.
    for (int reset = 1; reset <= 50; ++reset) {
        requestHotUpdate();
        frames(4);
        ASSERT_EQ(globalInt("started"), 1) << "reset " << reset;
        ASSERT_EQ(g_closings, reset);
        // The error handler and the coroutine thread belong to the new state.
        ASSERT_EQ(luaL_loadstring(g_pLuaState, "error('after the reset')"), LUA_OK);
        // The main script creates an empty errors table in each new state, so exactly one entry
        // means that the handler ran once and wrote to this state, not to one closed in an earlier
        // round.
        ASSERT_NE(klua_callk(g_pLuaState, 0, 0), LUA_OK);
        lua_pop(g_pLuaState, 1);
        lua_getglobal(g_pLuaState, "errors");
        EXPECT_EQ(lua_rawlen(g_pLuaState, -1), 1u) << "reset " << reset;
        lua_pop(g_pLuaState, 1);
        ASSERT_NE(g_pLuaThread, nullptr);
        // A Lua thread shares the globals of the state that made it, so reading started through
        // the thread shows that it belongs to the current main state.
        lua_getglobal(g_pLuaThread, "started");
        EXPECT_EQ(lua_tointeger(g_pLuaThread, -1), 1);
        lua_pop(g_pLuaThread, 1);
    }
    EXPECT_EQ(count(log(), "ResetApplication end"), 50);
}

// One way for the hot-update script to end without a reset. A script that cannot be loaded or that
// raises an error logs 1; one that runs through without calling ResetApplication logs 0.
struct FailedHotUpdateCase {
    const char* name;
    const char* script; // null: no hot-update script in the package
    int result;         // the logged outcome of the script
};

class FailedHotUpdateTest : public ResetTest, public ::testing::WithParamInterface<FailedHotUpdateCase> {};

TEST_P(FailedHotUpdateTest, LeavesTheColourSceneWithoutAMainStateAndExitsCleanly) {
    const FailedHotUpdateCase& c = GetParam();
    // SetUp has already written a script that resets, so it is replaced or removed here, before
    // the shell starts.
    if (c.script)
        writeFile(m_package / "sc" / "hotUpdate.sc", c.script);
    else
        fs::remove(m_package / "sc" / "hotUpdate.sc");
    start();
    frames(3);
    requestHotUpdate();
    frames(1);
    EXPECT_EQ(g_pLuaState, nullptr);
    EXPECT_EQ(g_pLuaThread, nullptr);
    frames(1);
    // The ASSERT guards the dereference on the next line, since runningLayer may answer null.
    ASSERT_NE(runningLayer(), nullptr);
    EXPECT_EQ(runningLayer()->getColor(), (engine::Color3B{255, 52, 179}));
    // Nothing is scheduled any more: the delegate's update does not run.
    const int updates = ZRN_GameDelegate::m_nUpdateCount;
    // The flag reads true once the main script has been called. Clearing it puts the delegate back
    // to the stage before that call, so an update that still ran would have a reason to act; the
    // unchanged counter shows that none did.
    ZRN_GameDelegate::m_bHasCallLua = false;
    frames(10);
    EXPECT_EQ(g_pLuaState, nullptr);
    EXPECT_EQ(ZRN_GameDelegate::m_nUpdateCount, updates);
    // The two blanks after the number belong to the match, so a result of 1 is not confused with
    // 10.
    EXPECT_NE(log().find("hot update nResult == " + std::to_string(c.result) + "  "), std::string::npos);
    // Stopping inside the test exercises an exit with no main state left to call or close.
    stop();
}

// The name of a case becomes the suffix of its test name, where gtest accepts letters, digits and
// underscores, so no blanks can be used.
INSTANTIATE_TEST_SUITE_P(Scripts, FailedHotUpdateTest,
                         ::testing::Values(FailedHotUpdateCase{"Missing", nullptr, 1},
                                           FailedHotUpdateCase{"SyntaxError", "ResetApplication(", 1},
                                           FailedHotUpdateCase{"RuntimeError", "error('no update today')", 1},
                                           FailedHotUpdateCase{"NeverResets", "local x = 1", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResetTest, ExitCallsOnSystemExitFirstThenPurgesInOrder) {
    installRecordingSubsystems();
    start();
    frames(3);
    // The function can be registered once start() and the first frames have made the state. It is
    // what makes onSystemExit leave a trace, and the trace has to come before that of the first
    // purge.
    lua_register(g_pLuaState, "record", &recordFromScript);
    stop();
    EXPECT_EQ(g_events, (std::vector<std::string>{"onSystemExit", "CRVGroupsCreater", "CRVPluginManager",
                                                  "CRVSpriteCatch", "CRVRecord", "CRVNotificationCenter",
                                                  "lua_IqelDownloadMgr"}));
    EXPECT_EQ(g_pLuaState, nullptr);
    EXPECT_EQ(ZRN_GameDelegate::m_pMe, nullptr);
}

TEST_F(ResetTest, ExitAfterAResetPurgesOnceAndClosesTheNewState) {
    installRecordingSubsystems();
    lua_managerEx::addCloseListener(&countClosing);
    start();
    frames(3);
    requestHotUpdate();
    frames(4);
    // Drops what the reset recorded, so the count below covers the exit's purges alone.
    g_events.clear();
    stop();
    // PrintToString turns the list into one text, because count searches a string.
    EXPECT_EQ(count(::testing::PrintToString(g_events), "CRVGroupsCreater"), 1);
    // Both states ran the main script and so are counted: the launch's, closed by the restart, and
    // the new one, closed by the exit.
    EXPECT_EQ(g_closings, 2);
    EXPECT_EQ(g_pLuaState, nullptr);
}

TEST_F(ResetTest, ASecondResetOfOneHotUpdateClosesTheStateOfTheFirst) {
    writeFile(m_package / "sc" / "hotUpdate.sc", "ResetApplication()\nResetApplication()\n");
    // The first reset's state is closed before its main script can run, so countClosing would miss
    // it; this listener counts it as well.
    lua_managerEx::addCloseListener(&countAnyClosing);
    start();
    frames(3);
    requestHotUpdate();
    frames(1);
    // The teardown closed the launch's state, the second reset the first's.
    EXPECT_EQ(g_anyClosings, 2);
    EXPECT_EQ(count(log(), "ResetApplication end"), 2);
    // With the teardown frame these make the four frames that a restart takes.
    frames(3);
    EXPECT_EQ(globalInt("started"), 1);
    stop();
    EXPECT_EQ(g_anyClosings, 3);
}

// The restart has to get through although the director is paused at the time of the request, and
// it must leave the director running again. The second CallLua line in the log confirms that the
// main script was reached.
TEST_F(ResetTest, HotUpdateRequestedWhileTheDirectorIsPausedRestartsTheGame) {
    start();
    frames(3);
    engine::Director::sharedDirector()->pause();
    requestHotUpdate();
    frames(5);
    EXPECT_FALSE(engine::Director::sharedDirector()->isPaused());
    EXPECT_EQ(globalInt("started"), 1);
    EXPECT_EQ(count(log(), "CallLua Begin! "), 2);
}

TEST_F(ResetTest, FilesTheUpdateWroteAreFoundAfterTheRestart) {
    writeFile(m_package / "data" / "info.txt", "packaged");
    start();
    frames(3);
    // This pointer is used again after the restart, so the shared instance must outlive a reset.
    // The lookup before the restart matters too: a result remembered across it would still name
    // the packaged copy below.
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    EXPECT_EQ(files->fullPathForFilename("data/info.txt"), (m_package / "data" / "info.txt").string());
    // The update fetched a newer copy into the download folder.
    writeFile(m_root / "cache" / "download" / "data" / "info.txt", "downloaded");
    requestHotUpdate();
    frames(4);
    EXPECT_EQ(files->fullPathForFilename("data/info.txt"),
              (m_root / "cache" / "download" / "data" / "info.txt").string());
}

} // namespace
