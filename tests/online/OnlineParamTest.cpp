/*
 * Checks how online parameters are loaded, refreshed and read by scripts, without touching a
 * network. init reads the address from the package and the saved parameter file, and asks for a
 * download when the last check is too old. The tests then act as the downloader: they write the
 * new file themselves and call the completion function kept in the last request. A manual clock
 * fixes the time, so the check times written to the file can be compared exactly. Folders, clock
 * and script state are global and are put back after each test.
 */
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "src/core/ShellExports.h"
#include "src/core/lua/LuaState.h"
#include "src/online/device/ZRNOnlineParam.h"
#include "src/online/device/ZRN_Download.h"
#include "src/online/device/lua_ZRNDevice.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Script and file times are in seconds; the clock's wall base takes milliseconds, hence the factor
// of 1000 in SetUp.
constexpr double kNow = 1700000000; // seconds since 1970

// The parameters are inserted as they are, so the caller must escape them, as in "hi &amp; bye".
// lastCheck and interval are both in seconds.
std::string paramFile(int version, long lastCheck, long interval, const std::string& params) {
    return "<root><version>" + std::to_string(version) + "</version><lastCheckTime>" +
           std::to_string(lastCheck) + "</lastCheckTime><online_param><download_interval>" +
           std::to_string(interval) + "</download_interval></online_param><param>" + params +
           "</param></root>";
}

// The shell's folders under the test's own temporary folder, a package
// folder holding "conf/pic.dwq", the wall clock at kNow and a main state
// whose "onOnlineParamUpdate" counts its calls.
class OnlineParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "online-param";
        fs::remove_all(root);
        fs::create_directories(root / "package" / "conf");
        vek2_setShellFolders((root / "files").c_str(), "", "", (root / "cache").c_str());
        // The saved parameter file and the freshly downloaded one both live in this folder below
        // the cache. It is created here because write does not create folders.
        saveFolder = root / "cache" / "assets" / "conf";
        fs::create_directories(saveFolder);
        // Lets the lookup of "conf/pic.dwq" find the file that writeUrl puts into the package
        // folder.
        engine::FileUtils::sharedFileUtils()->setSearchPaths({(root / "package").string()});
        clock.setWallBase(kNow * 1000);
        engine::Clock::setCurrent(&clock);
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_ZRNDevice::registerGlobals(L);
        // The update callback is looked for in this state, so it must be set before a completion
        // function runs.
        g_pLuaState = L;
        luaL_dostring(L, "updates = 0 function onOnlineParamUpdate() updates = updates + 1 end");
        // A request nobody makes, to see whether init asks for another.
        ZRN_Download::downloadFile("none", "", "", "", nullptr);
    }
    void TearDown() override {
        ZRNOnlineParam::purge();
        g_pLuaState = nullptr;
        lua_close(L);
        // The clock is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        engine::Clock::setCurrent(nullptr);
        engine::FileUtils::sharedFileUtils()->setSearchPaths({});
        vek2_setShellFolders("", "", "", "");
    }

    void write(const fs::path& path, const std::string& text) {
        // The stream closes at the end of the statement, so the code under test sees the whole
        // file.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string, so a later search in it finds nothing.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeUrl(const std::string& url) {
        write(root / "package" / "conf" / "pic.dwq",
              "<pic><onlineParamUrl>" + url + "</onlineParamUrl></pic>");
    }
    // The chunk must be an expression. tostring turns a missing value into "nil" and keeps an
    // empty string apart from it.
    std::string eval(const std::string& chunk) {
        if (luaL_dostring(L, ("return tostring(" + chunk + ")").c_str()) != LUA_OK) return "error";
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    fs::path root, saveFolder;
    engine::ManualClock clock;
    lua_State* L = nullptr;
};

} // namespace

TEST_F(OnlineParamTest, InitLoadsTheParametersAndTheScriptsReadThemByKey) {
    writeUrl("http://example.invalid/param.dwq");
    write(saveFolder / "onlineParam.dwq", paramFile(3, static_cast<long>(kNow) - 60, 3600,
                                                    "<gift>100</gift><empty/><motd>hi &amp; bye</motd>"));
    ZRNOnlineParam::init();
    EXPECT_EQ(ZRNOnlineParam::getUrl(), "http://example.invalid/param.dwq");
    // Checked a minute ago with an interval of an hour: no download.
    EXPECT_EQ(ZRN_Download::lastRequest().first, "none");
    // A stored value wins over the default, even when it is empty: 'empty' gives "" and not "x".
    // An unknown key gives the default, or nil without one. The <version> element stands outside
    // <param>, so 'version' is unknown and falls back to 1.
    const std::pair<const char*, const char*> cases[] = {
        {"ZRN_OnlineConfig_getValue('gift', 5)", "100"},
        {"ZRN_OnlineConfig_getValue('gift')", "100"},
        {"ZRN_OnlineConfig_getValue('motd', 'x')", "hi & bye"},
        {"ZRN_OnlineConfig_getValue('empty', 'x')", ""},
        {"ZRN_OnlineConfig_getValue('other', 5)", "5"},
        {"ZRN_OnlineConfig_getValue('other')", "nil"},
        {"ZRN_OnlineConfig_getValue('version', 1)", "1"},
    };
    for (const auto& [chunk, result] : cases)
        EXPECT_EQ(eval(chunk), result) << chunk;
}

TEST_F(OnlineParamTest, ADownloadIsNeededWhenTheFileSaysSo) {
    const long now = static_cast<long>(kNow);
    // A download is due once the time since the last check reaches the interval: 60 of 3600
    // seconds is too early, exactly 3600 is enough. Text that can not be read as a parameter file
    // also asks for one. With no interval given it counts as 0, so even a check made this very
    // second is already due.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"<root/>", true},
        {"<other><online_param/></other>", true},
        {"not xml <", true},
        {paramFile(1, now - 60, 3600, ""), false},
        {paramFile(1, now - 3600, 3600, ""), true},
        {paramFile(1, now - 4000, 3600, ""), true},
        {"<root><online_param/></root>", true}, // missing values read as 0
        {"<root><lastCheckTime>" + std::to_string(now) + "</lastCheckTime><online_param/></root>", true},
    };
    for (const auto& [text, needed] : cases) {
        write(saveFolder / "onlineParam.dwq", text);
        // No init is needed between rows, because the check reads the file again on each call.
        EXPECT_EQ(ZRNOnlineParam::checkNeedDownloadOnlineParam(), needed) << text;
    }
    fs::remove(saveFolder / "onlineParam.dwq");
    EXPECT_TRUE(ZRNOnlineParam::checkNeedDownloadOnlineParam());
}

TEST_F(OnlineParamTest, ANewerDownloadReplacesTheParametersAndTellsTheScripts) {
    writeUrl("http://example.invalid/param.dwq");
    // Two hours since the last check against an interval of one hour, so init must ask for a
    // download.
    write(saveFolder / "onlineParam.dwq",
          paramFile(3, static_cast<long>(kNow) - 7200, 3600, "<gift>100</gift>"));
    ZRNOnlineParam::init();
    const ZRN_Download::Request request = ZRN_Download::lastRequest();
    EXPECT_EQ(request.first, "http://example.invalid/param.dwq");
    // Both paths are normalized, so a doubled slash or the like does not count as a difference.
    EXPECT_EQ(fs::path(request.second).lexically_normal(),
              (saveFolder / "new_onlineParam.dwq").lexically_normal());
    // An ASSERT, since the function is called below and the test can not go on without it.
    ASSERT_NE(request.completion, nullptr);

    // Written to the path the request names, as a finished download would be. Version 4 beats the
    // saved 3.
    write(saveFolder / "new_onlineParam.dwq", paramFile(4, 0, 3600, "<gift>250</gift><event>spring</event>"));
    clock.advance(5);
    // The test calls the completion function itself, with the request's own values, in place of
    // the downloader.
    request.completion(true, request.first, request.second, request.third, request.fourth);
    EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('gift', 5)"), "250");
    EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('event')"), "spring");
    EXPECT_EQ(eval("updates"), "1");
    // The downloaded file said 0; the installed one carries the time of completion, 1700000005.
    EXPECT_NE(read(saveFolder / "onlineParam.dwq").find("<lastCheckTime>" + std::to_string(long(kNow) + 5)),
              std::string::npos);
    // A failed download changes nothing.
    write(saveFolder / "new_onlineParam.dwq", paramFile(9, 0, 3600, "<gift>1</gift>"));
    // A file with the higher version 9 is lying ready, so it is the failure flag alone that keeps
    // it from being installed.
    request.completion(false, request.first, request.second, request.third, request.fourth);
    EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('gift')"), "250");
    EXPECT_EQ(eval("updates"), "1");
}

TEST_F(OnlineParamTest, ALowerOrEqualVersionIsNotInstalledButTheCheckTimeIsRefreshed) {
    writeUrl("http://example.invalid/param.dwq");
    // Version 2 is lower than the saved 3, and version 3 is equal; neither may replace it.
    for (int version : {2, 3}) {
        // A check time of 100 lies far in the past, so init asks for a download in both rounds.
        write(saveFolder / "onlineParam.dwq", paramFile(3, 100, 3600, "<gift>100</gift>"));
        ZRNOnlineParam::init();
        const ZRN_Download::Request request = ZRN_Download::lastRequest();
        ASSERT_NE(request.completion, nullptr);
        write(saveFolder / "new_onlineParam.dwq", paramFile(version, 0, 3600, "<gift>7</gift>"));
        request.completion(true, request.first, request.second, request.third, request.fourth);
        EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('gift')"), "100") << version;
        // The scripts are told about new parameters, not about a mere check.
        EXPECT_EQ(eval("updates"), "0");
        const std::string text = read(saveFolder / "onlineParam.dwq");
        // The time moves from 100 to the present although nothing was installed; otherwise the
        // next start would ask again at once.
        EXPECT_NE(text.find("<lastCheckTime>" + std::to_string(long(kNow)) + "</lastCheckTime>"),
                  std::string::npos)
            << text;
        // Refreshing the time must rewrite the file without losing the saved parameters.
        EXPECT_NE(text.find("<gift>100</gift>"), std::string::npos);
    }
}

TEST_F(OnlineParamTest, WithoutAUrlOrAFileThereAreNoParameters) {
    // The package has no "conf/pic.dwq" yet, so there is no address, and nothing is requested even
    // though no parameter file exists.
    ZRNOnlineParam::init();
    EXPECT_EQ(ZRNOnlineParam::getUrl(), "");
    EXPECT_EQ(ZRN_Download::lastRequest().first, "none");
    writeUrl("http://example.invalid/param.dwq");
    // A second init picks up the address written since the first.
    ZRNOnlineParam::init();
    // No parameter file yet: a download is asked for, nothing is known.
    EXPECT_EQ(ZRN_Download::lastRequest().first, "http://example.invalid/param.dwq");
    std::string value;
    // The return value tells an unknown key from one whose value is empty.
    EXPECT_FALSE(ZRNOnlineParam::getValue("gift", value));
    EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('gift', 'd')"), "d");
    // The first download is installed whatever its version.
    write(saveFolder / "new_onlineParam.dwq", paramFile(0, 0, 60, "<gift>9</gift>"));
    const ZRN_Download::Request request = ZRN_Download::lastRequest();
    // With no saved file there is no version to beat, so even version 0 is installed.
    request.completion(true, request.first, request.second, request.third, request.fourth);
    EXPECT_EQ(eval("ZRN_OnlineConfig_getValue('gift')"), "9");
}

TEST_F(OnlineParamTest, WithoutTheShellsFoldersNothingIsReadOrWritten) {
    // Undoes the folders set in SetUp; the teardown passes the same empty values again, which does
    // no harm.
    vek2_setShellFolders("", "", "", "");
    // Without a cache folder the path is empty instead of relative, so it can not point into the
    // working directory.
    EXPECT_EQ(ZRNOnlineParam::paramFilePath(ZRNOnlineParam::kParamFile), "");
    ZRNOnlineParam::setUpdateLastCheckTime();
    ZRNOnlineParam::copyNewOnlineParamFile();
    // A "conf" folder in the working directory would mean that a path had been built from the
    // empty folder name.
    EXPECT_FALSE(fs::exists("conf"));
}
