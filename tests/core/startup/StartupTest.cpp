// Start-up through the shell entries, as the host and the Java shell do,
// on a package made by each test and a virtual clock.

#include "src/core/ShellExports.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "src/core/lua/LuaState.h"
#include "src/core/startup/ShellState.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/startup/ZRN_GameDelegate.h"
#include "tests/support/InterruptedWrites.h"

#include "../ShellRun.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::count;
using testfiles::readFile;
using testfiles::writeFile;

// A main script that records what the library does with it.
const char* kMainScript = R"(
errors = {}
KDebug = { SystemErrorLog = function(e) errors[#errors + 1] = tostring(e) print("handler: " .. tostring(e)) end }
started = (started or 0) + 1
print("main script started")
function OnDevicePause() print("paused by the device") end
function OnDeviceUnpause() print("resumed by the device") end
)";

// Builds a package whose main script counts its own runs, next to the four folders that the shell
// hands over. The map and misc files are there to show which folders the unpack leaves out. Since
// m_package is an ordinary member, a test can change the package between two starts or point it at
// a zip archive before the first.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("vek2_startup_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_package = m_root / "package";
        writeFile(m_package / "version.ini", "1.0\n");
        writeFile(m_package / "sc" / "game.lua", kMainScript);
        writeFile(m_package / "map" / "not_unpacked.xml", "<map/>");
        writeFile(m_package / "misc" / "not_unpacked.txt", "misc");
        for (const char* dir : {"files", "external", "storage", "cache"})
            fs::create_directories(m_root / dir);
    }
    void TearDown() override {
        // Also runs after a test in which the shell has torn itself down already, so stopping must
        // cope with nothing left to stop.
        stop();
        fs::remove_all(m_root);
    }

    void start(bool withStorage = true) { m_shell.start(m_root, m_package, withStorage); }
    void frames(int n) { ShellRun::frames(n); }
    void stop() { m_shell.stop(); }
    std::string log() const { return readFile(m_root / "external" / "VEK2.log"); }
    fs::path installed() const { return m_root / "cache" / "assets"; }
    fs::path downloads() const { return m_root / "cache" / "download"; }
    // A global that is not set reads as 0, because lua_tointeger gives 0 for nil. For "started", 0
    // therefore means that the main script has not run, and 2 would mean that it ran twice.
    int globalInt(const char* name) {
        lua_getglobal(g_pLuaState, name);
        const int v = static_cast<int>(lua_tointeger(g_pLuaState, -1));
        lua_pop(g_pLuaState, 1);
        return v;
    }

    fs::path m_root, m_package;
    ShellRun m_shell;
};

TEST_F(StartupTest, MainScriptStartsOnTheThirdStepAndOnlyOnce) {
    start();
    frames(2);
    EXPECT_EQ(globalInt("started"), 0);
    EXPECT_FALSE(ZRN_GameDelegate::m_bHasCallLua);
    frames(1);
    EXPECT_EQ(globalInt("started"), 1);
    frames(10);
    EXPECT_EQ(globalInt("started"), 1);
    const std::string text = log();
    // One begin line covers both attempts, the missing "sc/game.sc" and the "sc/game.lua" that
    // follows it.
    EXPECT_EQ(count(text, "CallLua Begin! "), 1);
    // "sc/game.sc" is missing: its outcome 1, then "sc/game.lua" runs.
    EXPECT_NE(text.find("nResult == 1 "), std::string::npos);
    EXPECT_NE(text.find("nResult == 0 "), std::string::npos);
    EXPECT_NE(text.find("\tmain script started\n"), std::string::npos);
}

TEST_F(StartupTest, RecreatedSurfaceStartsNothingAgain) {
    start();
    ZRN_GameDelegate* first = ZRN_GameDelegate::m_pMe;
    lua_State* state = g_pLuaState;
    // A second call with a new size stands for a surface that was lost and made again. The
    // delegate and the Lua state must be the same objects as before, since a new state would lose
    // what the scripts hold.
    vek2_startRenderer(800, 600);
    EXPECT_EQ(ZRN_GameDelegate::m_pMe, first);
    EXPECT_EQ(g_pLuaState, state);
    frames(3);
    EXPECT_EQ(globalInt("started"), 1);
}

TEST_F(StartupTest, LaunchShowsTheBlackLoadingSceneAndSetsTheDesignResolution) {
    start();
    frames(1);
    engine::Director* director = engine::Director::sharedDirector();
    ASSERT_NE(director->getRunningScene(), nullptr);
    // Asserted, not just expected, because the next line indexes the first child.
    ASSERT_EQ(director->getRunningScene()->getChildren().size(), 1u);
    auto* layer = dynamic_cast<engine::LayerColor*>(director->getRunningScene()->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), engine::kBlack3B);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(director->getWinSize().height, 768);
    EXPECT_FALSE(director->isDisplayStats());
    const std::string text = log();
    // The newline in front of 1 and 2 makes the search match a line holding just that digit, not
    // the end of a longer number.
    const auto p0 = text.find("0\n"), p1 = text.find("\n1\n"), p2 = text.find("\n2\n");
    EXPECT_TRUE(p0 != std::string::npos && p1 != std::string::npos && p2 != std::string::npos && p1 < p2);
}

TEST_F(StartupTest, FirstStartUnpacksAndASecondStartWithTheSamePackageDoesNot) {
    // Assets without a version file count as not installed. Start-up must then clear the folder
    // before it unpacks, or files of an older package would mix with the new ones, and it must
    // empty the downloads as well.
    writeFile(installed() / "stale.txt", "from an older package");
    fs::remove(installed() / "version.ini");
    writeFile(downloads() / "old_update.bin", "x");
    start();
    EXPECT_TRUE(fs::is_directory(m_root / "cache" / "uncompress"));
    EXPECT_EQ(readFile(installed() / "version.ini"), "1.0\n");
    EXPECT_TRUE(fs::is_regular_file(installed() / "sc" / "game.lua"));
    EXPECT_FALSE(fs::exists(installed() / "map" / "not_unpacked.xml"));
    EXPECT_FALSE(fs::exists(installed() / "misc" / "not_unpacked.txt"));
    EXPECT_FALSE(fs::exists(installed() / "stale.txt"));
    EXPECT_TRUE(fs::is_directory(downloads()));
    EXPECT_FALSE(fs::exists(downloads() / "old_update.bin"));
    // This line is logged when the unpack is skipped, so its absence here and its presence after
    // the second start tell the two paths apart.
    EXPECT_EQ(log().find("HAVEN'T   Uncompress ! "), std::string::npos);
    stop();

    // Written between the runs: it survives only if the second start leaves the downloads alone,
    // which the log line by itself would not prove.
    writeFile(downloads() / "update.bin", "fetched by an update");
    start();
    EXPECT_NE(log().find("HAVEN'T   Uncompress ! "), std::string::npos);
    EXPECT_TRUE(fs::exists(downloads() / "update.bin"));
}

TEST_F(StartupTest, PackageWhoseVersionDiffersByOneByteUnpacksAgainAndDropsDownloads) {
    start();
    stop();
    writeFile(downloads() / "update.bin", "fetched by an update");
    // Both files read as version 1.0 once line ends are trimmed, so the check has to compare the
    // raw bytes. A difference also removes the downloads, which were fetched for the package
    // installed before.
    writeFile(m_package / "version.ini", "1.0\n\n");
    start();
    EXPECT_EQ(log().find("HAVEN'T   Uncompress ! "), std::string::npos);
    EXPECT_EQ(readFile(installed() / "version.ini"), "1.0\n\n");
    EXPECT_FALSE(fs::exists(downloads() / "update.bin"));
}

TEST_F(StartupTest, MissingPackagedVersionIsAFailedCheckAndUnpacksAgain) {
    start();
    stop();
    // With no packaged version there is nothing to compare, and that counts as a difference: the
    // installed assets are deleted and unpacked again, and the main script must still start.
    fs::remove(m_package / "version.ini");
    start();
    EXPECT_NE(log().find("delete the old assert path : "), std::string::npos);
    frames(3);
    EXPECT_EQ(globalInt("started"), 1);
}

// The paths are listed in the order of the search, the winning folder first.
struct SearchPathCase {
    bool withStorage;
    std::vector<std::string> firstPaths; // relative to the test root
};

class StartupSearchPathTest : public StartupTest, public ::testing::WithParamInterface<SearchPathCase> {};

TEST_P(StartupSearchPathTest, DownloadsWinOverInstalledAssetsWhichWinOverThePackage) {
    start(GetParam().withStorage);
    const std::vector<std::string> paths = engine::FileUtils::sharedFileUtils()->getSearchPaths();
    // Further search paths may follow; the head of the list is what is fixed. The check also keeps
    // the loop from reading past the end.
    ASSERT_GE(paths.size(), GetParam().firstPaths.size());
    for (std::size_t i = 0; i < GetParam().firstPaths.size(); ++i)
        EXPECT_EQ(paths[i], (m_root / GetParam().firstPaths[i]).string()) << i;
    const std::string text = log();
    EXPECT_NE(text.find("SearchPath Include : "), std::string::npos);
    EXPECT_NE(text.find("SearchPath  End"), std::string::npos);
}

// Without a storage folder its entry disappears altogether, so downloads move up to first place
// and no empty path is left at the front.
INSTANTIATE_TEST_SUITE_P(
    Storage, StartupSearchPathTest,
    ::testing::Values(SearchPathCase{true, {"storage/assets/", "cache/download/", "cache/assets/"}},
                      SearchPathCase{false, {"cache/download/", "cache/assets/"}}));

TEST_F(StartupTest, PauseAndResumeTellTheScriptsAndStopTheFrames) {
    start();
    frames(3);
    vek2_pause();
    EXPECT_FALSE(engine::Director::sharedDirector()->isAnimationRunning());
    // The step count is taken after the pause, so five more frames that leave it unchanged show
    // that a paused director ignores them.
    const int steps = engine::Director::sharedDirector()->getStepCount();
    frames(5);
    EXPECT_EQ(engine::Director::sharedDirector()->getStepCount(), steps);
    vek2_resume();
    EXPECT_TRUE(engine::Director::sharedDirector()->isAnimationRunning());
    frames(1);
    const std::string text = log();
    // The script's callback has to run inside the pause, between its begin and end lines. If its
    // line were missing, find would give npos, the largest value, and the second comparison would
    // fail.
    EXPECT_LT(text.find("Enter Background begin"), text.find("paused by the device"));
    EXPECT_LT(text.find("paused by the device"), text.find("Enter Background end"));
    EXPECT_LT(text.find("Enter Foreground begin"), text.find("resumed by the device"));
}

// No frame has run, so the main script has not defined its callbacks yet. Pause and resume must
// log that and carry on without calling them.
TEST_F(StartupTest, PauseBeforeTheScriptRunsLogsTheMissingCallbacks) {
    start();
    vek2_pause();
    vek2_resume();
    const std::string text = log();
    EXPECT_NE(text.find("OnDevicePause is not found"), std::string::npos);
    EXPECT_NE(text.find("OnDeviceUnpause is not found"), std::string::npos);
}

TEST_F(StartupTest, FailedCheckAfterTheScriptStartedReachesItsErrorHandler) {
    start();
    frames(3);
    vek2_pause(); // the first protected call looks the handler up
    vek2_resume();
    // The failed check does not end the process: control returns here, and the message has reached
    // both the script's handler and the log.
    ENGINE_ASSERT(false, "a native check failed");
    lua_getglobal(g_pLuaState, "errors");
    // The table stays on the stack below its first element, hence the two values popped
    // afterwards.
    lua_rawgeti(g_pLuaState, -1, 1);
    EXPECT_STREQ(lua_tostring(g_pLuaState, -1), "a native check failed");
    lua_pop(g_pLuaState, 2);
    EXPECT_NE(log().find("Assert failed: a native check failed"), std::string::npos);
}

// A subsystem whose step logs before the launch has set the log's folder.
void logBeforeTheLaunch(lua_State*) {
    engine::log("logged before the log folder is known");
}
// The step is placed ahead of the script states, and it does not touch the state it is passed.
constexpr StartupStep kEarlySteps[] = {{StartupPlace::BeforeScriptStates, &logBeforeTheLaunch}};
const SubsystemDescription kEarlyLogger{
    .number = 3, .name = "early", .steps = kEarlySteps, .purges = {}, .dynamicClasses = {}};

TEST_F(StartupTest, LinesLoggedBeforeTheLogFolderIsSetAreInTheRunsLog) {
    // Must come before start(), because the step belongs to the start-up sequence.
    m_shell.install(kEarlyLogger);
    start();
    const std::string text = log();
    // Lines logged early have to be held until the folder is known and then written ahead of the
    // later ones, so both presence and position count.
    const auto early = text.find("logged before the log folder is known");
    ASSERT_NE(early, std::string::npos);
    EXPECT_LT(early, text.find("SearchPath Include : "));
}

// Global because a plain Lua C function cannot capture variables. A default id stands for no
// thread, meaning that the exit callback has not run.
std::thread::id g_exitThread;
int recordExitThread(lua_State*) {
    g_exitThread = std::this_thread::get_id();
    return 0;
}

TEST_F(StartupTest, TheJavaExitEntryLeavesTheTeardownToTheRenderingThread) {
    start();
    frames(3);
    lua_register(g_pLuaState, "recordExitThread", &recordExitThread);
    ASSERT_EQ(luaL_dostring(g_pLuaState, "function onSystemExit() recordExitThread() end"), LUA_OK);
    g_exitThread = std::thread::id();
    // The join makes sure that whatever the exit request does on its own thread is finished before
    // the checks below.
    std::thread([] { vek2_requestExit(); }).join();
    // Only the SDK's exit ran on the calling thread.
    EXPECT_NE(log().find("exit sdk!"), std::string::npos);
    EXPECT_NE(ZRN_GameDelegate::m_pMe, nullptr);
    EXPECT_NE(engine::Director::existingDirector(), nullptr);
    EXPECT_EQ(g_exitThread, std::thread::id());
    // The next frame carries out the teardown on the thread that renders. The script's
    // onSystemExit runs there too, as the recorded id shows, and the delegate and director are
    // gone afterwards.
    frames(1);
    EXPECT_EQ(ZRN_GameDelegate::m_pMe, nullptr);
    EXPECT_EQ(engine::Director::existingDirector(), nullptr);
    EXPECT_EQ(g_exitThread, std::this_thread::get_id());
}

} // namespace

namespace {

// Writes a zip archive holding the given entries.
void writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Entry names go into the archive exactly as given, even with ".." in them, which the test of
    // escaping entries depends on.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, text] : entries) {
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the archive's directory; without it a reader could not find the entries.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

} // namespace

TEST_F(StartupTest, AZipPackageIsUnpackedAndItsEntriesStayInTheAssetsFolder) {
    const fs::path zip = m_root / "package.zip";
    // The last entry starts in "sc", a folder that is unpacked, but then climbs out: from
    // cache/assets, "sc/.." is the assets folder and the next ".." is cache, so the file would
    // land at cache/escaped_sc.txt. Checking just the first folder of the name would let it pass.
    writeZip(zip, {{"version.ini", "2.0\n"},
                   {"sc/game.lua", readFile(m_package / "sc" / "game.lua")},
                   {"map/not_unpacked.xml", "<map/>"},
                   {"sc/../../escaped_sc.txt", "outside"}});
    // From here on the package is a file and not a folder; start() passes either in the same way.
    m_package = zip;
    start();
    EXPECT_EQ(readFile(installed() / "version.ini"), "2.0\n");
    EXPECT_TRUE(fs::is_regular_file(installed() / "sc" / "game.lua"));
    EXPECT_FALSE(fs::exists(installed() / "map" / "not_unpacked.xml"));
    EXPECT_FALSE(fs::exists(m_root / "cache" / "escaped_sc.txt"));
    EXPECT_FALSE(fs::exists(installed() / ".." / "escaped_sc.txt"));
    EXPECT_NE(log().find("refused the package entry sc/../../escaped_sc.txt"), std::string::npos);
    frames(3);
    EXPECT_EQ(globalInt("started"), 1); // the main script ran from the unpacked package
}

// The unpack of a start-up, run alone in a child process.
static void refreshInstalledAssetsIn(const fs::path& root, const fs::path& package, int killAtStep,
                                     bool* killed = nullptr) {
    // The child makes the folder settings itself, since they are lost when it ends; what remains
    // for the test to look at is the files on disk. A step of -1 lets the unpack run to its end.
    // The empty third folder means no storage.
    const bool wasKilled = interrupted::killedAtStep(killAtStep, [&] {
        vek2_setShellFolders((root / "files").c_str(), (root / "external").c_str(), "",
                             (root / "cache").c_str());
        vek2_setPackagePath(package.c_str());
        ShellState::applyToFileUtils();
        StartupFiles::refreshInstalledAssets();
    });
    if (killed) *killed = wasKilled;
}

TEST_F(StartupTest, AnUnpackCutShortIsDoneAgainAtTheNextStart) {
    // About 40 KiB of Lua comment make this file larger than the 16 KiB disk used further down, so
    // that unpack cannot succeed.
    std::string script(40 * 1024, '-');
    script = "-- " + script + "\nstarted = 1\n";
    const std::vector<std::pair<std::string, std::string>> files = {{"sc/game.lua", script},
                                                                    {"sc/a.lua", "a = 1"},
                                                                    {"proto/x.proto", "message X {}"},
                                                                    {"conf/word.txt", "words"},
                                                                    {"version.ini", "2.0\n"}};
    for (const auto& [name, text] : files)
        writeFile(m_package / name, text);
    const fs::path versionFile = installed() / "version.ini";
    // Compares contents and not mere existence, so a file cut off in the middle counts as missing.
    auto installedCompletely = [&] {
        for (const auto& [name, text] : files)
            if (readFile(installed() / name) != text) return false;
        return true;
    };
    int step = 0;
    // Kills the unpack one step later in each round and ends with the first run that is not
    // killed, so the number of steps need not be known beforehand.
    for (bool killed = true; killed; ++step) {
        // An installed older package.
        fs::remove_all(installed());
        writeFile(installed() / "version.ini", "1.0\n");
        writeFile(installed() / "sc" / "game.lua", "old = 1");
        refreshInstalledAssetsIn(m_root, m_package, step, &killed);
        // The installed version file vouches for the rest: if it exists, the whole unpack must be
        // complete. It therefore has to be written last. A leftover "1.0\n" would fail here as
        // well, so the old one must be gone before a kill can strike.
        if (fs::exists(versionFile)) {
            EXPECT_TRUE(installedCompletely()) << "killed at step " << step;
            EXPECT_EQ(readFile(versionFile), "2.0\n");
        }
        // The next start finds what is missing and unpacks again.
        refreshInstalledAssetsIn(m_root, m_package, -1);
        EXPECT_TRUE(installedCompletely()) << "after a kill at step " << step;
    }
    // Guards the loop itself. If the kills never took effect, it would end after one round with
    // step at 1; five files call for at least 11 rounds.
    EXPECT_GT(step, static_cast<int>(files.size()) * 2);

    // A disk that fills during the unpack leaves no installed version file.
    writeFile(m_package / "version.ini", "3.0\n");
    interrupted::withFullDisk(16 * 1024, [&] {
        refreshInstalledAssetsIn(m_root, m_package, -1);
        return 0;
    });
    // Neither the old 2.0 nor the new 3.0 may remain, since either would vouch for a folder that
    // is only partly written. With no version file, the next run, on a disk with room, unpacks
    // again.
    EXPECT_FALSE(fs::exists(versionFile));
    refreshInstalledAssetsIn(m_root, m_package, -1);
    EXPECT_EQ(readFile(versionFile), "3.0\n");
}
