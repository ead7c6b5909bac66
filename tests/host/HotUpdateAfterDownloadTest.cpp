// A real update followed by the demo's hot update: the list updater fetches
// a new main script from a loopback server, the script asks for the hot
// update, and the demo's "sc/hotUpdate.sc" brings the game up again on the
// downloaded files.

#include "src/core/lua/LuaState.h"
#include "tests/host/ShellSession.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/UpdateFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using update_fixture::deflateText;
using update_fixture::listChecksum;

// The installed game: counts its runs and says where it came from.
const char* kInstalledMain = R"(
mainRuns = (mainRuns or 0) + 1
origin = 'package'
)";

// The update's main script, and a data file it reads through the engine.
const char* kUpdatedMain = R"(
origin = 'update'
local file = io.open(ZRN_GetPathWithFileName('data/news.txt'), 'rb')
news = file and file:read('*a')
if file then file:close() end
)";
const char* kNews = "the pass is held";

// Registers the list updater's callbacks and starts a check: a needed
// update is downloaded at once, its end asks for the hot update.
const char* kStartUpdate = R"(
Updater = {}
function Updater.need(self, flag)
    if flag then mgr:startDownload() else updateResult = 'none' end
end
function Updater.progress(self, p)
    if p >= 1 and updateResult == nil then
        updateResult = 'installed'
        ZRN_HotUpdate()
    end
end
function Updater.error(self) updateResult = 'error' end
mgr = IqelDownloadMgr()
mgr:setLuaCallObj('Updater')
mgr:setLuaNeedDownloadCallback('need')
mgr:setLuaDownloadProcessCallback('progress')
mgr:setLuaDownloadErrorCallback('error')
mgr:setURL(UPDATE_URL)
mgr:checkNeedDownload()
)";

class HotUpdateAfterDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("vek2_hot_update_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        const fs::path package = m_root / "package";
        writeFile(package / "version.ini", "1.0\n");
        writeFile(package / "sc" / "game.lua", kInstalledMain);
        writeFile(package / "sc" / "hotUpdate.sc", readFile(fs::path(VEK2_DEMO_DIR) / "sc" / "hotUpdate.sc"));
        publishUpdate(m_root / "server");
        m_server = std::make_unique<HttpTestServer>((m_root / "server").string());
        shell_test::startShell(m_root / "shell", package, 480, 320);
        shell_test::frames(3);
    }
    void TearDown() override {
        shell_test::stopShell(m_root / "shell");
        m_server.reset();
        fs::remove_all(m_root);
    }

    // Version "2.0" with a new main script and a data file.
    static void publishUpdate(const fs::path& server) {
        writeFile(server / "version.ini", "2.0");
        const std::pair<const char*, const char*> files[] = {{"sc/game.lua", kUpdatedMain},
                                                             {"data/news.txt", kNews}};
        std::string list;
        int serial = 0;
        for (const auto& [name, contents] : files) {
            const std::string md5Name = "m" + std::to_string(serial++);
            list += std::string(name) + "," + std::to_string(listChecksum(contents)) + "," + md5Name + "\n";
            writeFile(server / fs::path(name).parent_path() / md5Name, deflateText(contents));
        }
        writeFile(server / "upData.ini", deflateText(list));
    }

    static void run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_pLuaState, chunk.c_str()), LUA_OK) << lua_tostring(g_pLuaState, -1);
    }
    static std::string globalText(const char* name) {
        lua_getglobal(g_pLuaState, name);
        const char* text = lua_tostring(g_pLuaState, -1);
        const std::string value = text ? text : "";
        lua_pop(g_pLuaState, 1);
        return value;
    }

    fs::path m_root;
    std::unique_ptr<HttpTestServer> m_server;
};

TEST_F(HotUpdateAfterDownloadTest, TheGameComesUpAgainOnTheDownloadedFiles) {
    ASSERT_TRUE(m_server->isRunning());
    ASSERT_EQ(globalText("origin"), "package");
    run("UPDATE_URL = '" + m_server->baseUrl() + "'");
    run(kStartUpdate);
    // Frames until the new main script has run: at most 20 seconds.
    for (int i = 0; i < 4000 && globalText("origin") != "update"; ++i) {
        shell_test::frames(1);
        if (globalText("updateResult") == "error" || globalText("updateResult") == "none") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(globalText("origin"), "update") << "update: " << globalText("updateResult");
    // A fresh main state: nothing of the old one is left.
    EXPECT_EQ(globalText("updateResult"), "");
    EXPECT_EQ(globalText("mainRuns"), "");
    EXPECT_EQ(globalText("news"), kNews);
}

} // namespace
