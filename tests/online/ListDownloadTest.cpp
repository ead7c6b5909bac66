/*
 * Runs a game update end to end against a local HTTP server and compares the installed folder
 * before and after, byte for byte. A test publishes the server's files, starts the server, which
 * gives its address to a script object, and then pumps frames until the download manager settles.
 * What the folder should hold must be worked out before the frames run, because it starts from the
 * files installed at that moment. The manager, the HTTP client and the script state are shared by
 * the whole process, so each test tears them down. Shorter tests check the name filter, the
 * checksum and the server-side file names directly.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "src/core/lua/LuaState.h"
#include "src/core/startup/ShellState.h"
#include "src/online/UpdateNames.h"
#include "src/online/lua_IqelDownloadMgr.h"
#include "src/online/qelCRC32.h"
#include "src/online/qelDownloadMgr.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/UpdateFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

using update_fixture::deflateText;

std::uint32_t crcOf(const std::string& text) {
    return update_fixture::listChecksum(text);
}

// Parent folders come first because an output stream does not create them. The temporary stream
// closes at the end of its statement, so the bytes are on the disk before the caller goes on, and
// an existing file is replaced.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under root (the staging folder left out), by relative name.
Files snapshot(const fs::path& root) {
    Files files;
    // A missing root gives an empty map; the iterator below would throw on it.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The generic form uses forward slashes on all platforms, so the keys compare equal to the
        // relative names in the list.
        const std::string name = fs::relative(entry.path(), root).generic_string();
        // rfind with position 0 is a starts-with test. Folders are skipped too, so an empty folder
        // makes no difference between two snapshots.
        if (!entry.is_regular_file() || name.rfind(".qelDownload", 0) == 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

// One file of the fixture update.
struct Entry {
    // Path below the download folder under which the file is installed.
    std::string relativeName;
    // File name on the server, in the same folder as the relative name. Here it is just "m7" or
    // the like, not a digest.
    std::string md5Name;
    // The bytes as installed, before any compression.
    std::string contents;
};

// A server publishing version "2.0" with a list of 20 files over an
// installed game at version "1.0"; script callbacks record what they get.
class ListDownloadTest : public ::testing::Test {
public:
    void SetUp() override {
        // The folder name is the same on each run, so the remains of an earlier run must be
        // removed before anything is created.
        root = fs::temp_directory_path() / "list_update";
        serverRoot = root / "server";
        cache = root / "cache/";
        fs::remove_all(root);
        fs::create_directories(serverRoot);
        fs::create_directories(cache);
        ShellState::folders().cache = cache.string();
        engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
        files->setWritablePath(cache.string());
        // Asked for once the writable path is set; the installed files below, and later the
        // snapshots, go by this folder.
        download = files->getDownloadPath();
        files->setSearchPaths({download});
        writeFile(fs::path(download) / "version.ini", "1.0\n");
        // Not part of the list: number 0 is a picture, so the list begins with "img/p00.png". This
        // file must therefore survive an update unchanged, while the old picture is replaced.
        writeFile(fs::path(download) / "data/f00.json", "old f00");
        writeFile(fs::path(download) / "img/p00.png", "old picture");
        for (int i = 0; i < 20; ++i) {
            // Numbers 0, 5, 10 and 15 become pictures under "img", the other sixteen files go
            // under "data". The padding grows by 37 bytes a file, from none for number 0 to 703
            // bytes for number 19, so no two contents have the same length by padding alone.
            const bool picture = i % 5 == 0;
            char name[64];
            std::snprintf(name, sizeof name, picture ? "img/p%02d.png" : "data/f%02d.json", i);
            entries.push_back({name, "m" + std::to_string(i),
                               "contents of " + std::string(name) + std::string(i * 37, 'z')});
        }
        pool = std::make_unique<engine::ThreadAutoreleasePool>();
        L = luaL_newstate();
        luaL_openlibs(L);
        g_pLuaState = L;
        Lunar<lua_IqelDownloadMgr>::Register_noGc(L);
        // The script object notes each "need" and "error" call in order, but keeps just the latest
        // progress value. startInside is read when the callback runs, so a test can switch it off
        // after SetUp; while it is true, the download begins from within the "need" callback.
        run(R"(seen = {} last = -1
            T = {}
            function T.need(self, flag) seen[#seen + 1] = 'need ' .. tostring(flag)
                if flag and startInside then mgr:startDownload() end end
            function T.progress(self, p) last = p end
            function T.error(self) seen[#seen + 1] = 'error' end
            mgr = IqelDownloadMgr()
            mgr:setLuaCallObj('T') mgr:setLuaNeedDownloadCallback('need')
            mgr:setLuaDownloadProcessCallback('progress') mgr:setLuaDownloadErrorCallback('error')
            startInside = true)");
    }

    // The server and the client go first, so no response can arrive for a manager already purged.
    // The script state closes after both managers are gone, and the pool is dropped last so that
    // objects released on the way still have one.
    void TearDown() override {
        server.reset();
        engine::HttpClient::destroyInstance();
        qelDownloadMgr::purge();
        lua_IqelDownloadMgr::purge();
        g_pLuaState = nullptr;
        lua_close(L);
        pool.reset();
    }

    void run(const std::string& code) {
        // A failed ASSERT leaves this function alone, not the test that called it.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    std::string eval(const std::string& code) {
        // The result code is not looked at: when the chunk fails, its error text is on top of the
        // stack and becomes the returned string, so a failing comparison prints it.
        luaL_dostring(L, ("return " + code).c_str());
        std::string text = luaL_tolstring(L, -1, nullptr);
        lua_settop(L, 0);
        return text;
    }

    // Publishes the entries (with the given list text, or the one they make).
    void publish(const std::string& listText = "") {
        writeFile(serverRoot / "version.ini", "2.0");
        std::string list;
        for (const Entry& e : entries) {
            // One line per file: relative name, decimal checksum, server name, as in
            // "data/f07.json,<checksum>,m7". The checksum is taken over the plain contents, not
            // over the deflated body.
            list += e.relativeName + "," + std::to_string(crcOf(e.contents)) + "," + e.md5Name + "\n";
            std::string folder = fs::path(e.relativeName).parent_path().string();
            // Joining an absolute path onto serverRoot would drop serverRoot altogether. For
            // "/tmp/abs.json" the folder becomes "tmp", and the body stays below the server's
            // folder.
            if (!folder.empty() && folder[0] == '/') folder.erase(0, 1);
            // Pictures are served as they are, everything else deflated.
            const bool plain =
                e.relativeName.size() > 4 && e.relativeName.substr(e.relativeName.size() - 4) == ".png";
            writeFile(serverRoot / folder / e.md5Name, plain ? e.contents : deflateText(e.contents));
        }
        // A given list text is written unchanged, so a caller that wants a list that inflates must
        // deflate it first.
        writeFile(serverRoot / "upData.ini", listText.empty() ? deflateText(list) : listText);
    }
    void start() {
        // The address is known once the server runs, and the script object must have it before
        // checkNeedDownload is called.
        server = std::make_unique<HttpTestServer>(serverRoot.string());
        ASSERT_TRUE(server->isRunning());
        run("mgr:setURL('" + server->baseUrl() + "')");
    }
    // Runs frames until the update ends (progress 1 or an error), at most
    // 20 seconds.
    void runUpdate() {
        run("mgr:checkNeedDownload()");
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        for (int i = 0; i < 10000; ++i) {
            // One round stands for one frame: responses are handed out first, then scheduled work
            // runs, then the objects autoreleased in the frame are let go.
            engine::HttpClient::dispatchResponses();
            scheduler->update(1 / 60.0f);
            engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
            const int state = qelDownloadMgr::shared()->getState();
            // A settled state is not enough by itself, because a request may still be in flight.
            // Waiting for the client to run dry also keeps late responses from reaching the next
            // update.
            if ((state == qelDownloadMgr::kFailed || state == qelDownloadMgr::kIdle) &&
                !engine::HttpClient::getInstance()->hasWork())
                return;
            // 10000 rounds of 2 milliseconds make the 20 seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "the update did not end";
    }
    Files expectedAfterUpdate() {
        // Call this before runUpdate. Files the list does not name stay in the result: for the
        // plain fixture that makes 22 files, the 20 listed ones, "data/f00.json" and
        // "version.ini".
        Files files = snapshot(download);
        for (const Entry& e : entries)
            files[e.relativeName] = e.contents;
        // Without a newline, as the server's file has it; the installed "1.0" had one.
        files["version.ini"] = "2.0";
        return files;
    }

    fs::path root, serverRoot, cache;
    std::string download;
    std::vector<Entry> entries;
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<engine::ThreadAutoreleasePool> pool;
    lua_State* L = nullptr;
};

TEST_F(ListDownloadTest, AWholeUpdateInstallsEveryFileAndThenTheVersion) {
    publish();
    const Files expected = expectedAfterUpdate();
    start();
    runUpdate();
    // A single "need true" also shows that no error was reported.
    EXPECT_EQ(eval("table.concat(seen, '|')"), "need true");
    EXPECT_EQ(eval("last"), "1");
    EXPECT_EQ(snapshot(download), expected);
    EXPECT_FALSE(fs::exists(fs::path(download) / ".qelDownload"));
    EXPECT_EQ(qelDownloadMgr::shared()->getState(), qelDownloadMgr::kIdle);
}

// Folders the download folder lacks, at any depth, arrive with every file
// staged in them, also when the list does not keep a folder's files
// together; files of folders it has join what is there.
TEST_F(ListDownloadTest, NewFoldersArriveWholeBesideTheFilesOfExistingOnes) {
    const Entry added[] = {
        {"fx/a/b.png", "m30", "new folder, new subfolder"},
        {"data/deep/x.json", "m33", "a new folder inside an existing one"},
        {"fx/a/c.json", "m31", "a neighbour listed apart"},
        {"top.json", "m35", "a file beside version.ini"},
        {"data/deep/more/y.json", "m34", "one below the new folder"},
        {"fx/d.json", "m32", "a file of the first new folder itself"},
    };
    // Placed after the first two entries, so the new folders turn up early in the list, and the
    // two files of "fx/a" are parted by one from "data/deep".
    entries.insert(entries.begin() + 2, std::begin(added), std::end(added));
    publish();
    const Files expected = expectedAfterUpdate();
    start();
    runUpdate();
    EXPECT_EQ(eval("table.concat(seen, '|')"), "need true");
    EXPECT_EQ(snapshot(download), expected);
    EXPECT_FALSE(fs::exists(fs::path(download) / ".qelDownload"));
    EXPECT_EQ(qelDownloadMgr::shared()->getState(), qelDownloadMgr::kIdle);
}

// The new version is put on the disk beside the old one while the files
// download; when that fails, the update fails at once and the files stay
// as they were.
TEST_F(ListDownloadTest, AVersionThatCanNotBeWrittenFailsTheUpdateWithNothingInstalled) {
    publish();
    // A folder that is not empty takes the name of the temporary file, so no file can be opened
    // there. Snapshots hold regular files alone, so this obstacle does not show up in the
    // comparison.
    fs::create_directories(fs::path(download) / "version.ini.tmp" / "in the way");
    const Files before = snapshot(download);
    start();
    runUpdate();
    // The error follows "need true", so the failure came after the download had been started.
    EXPECT_EQ(eval("table.concat(seen, '|')"), "need true|error");
    EXPECT_EQ(qelDownloadMgr::shared()->getState(), qelDownloadMgr::kFailed);
    EXPECT_EQ(snapshot(download), before);
}

TEST_F(ListDownloadTest, TheSameVersionNeedsNothingAndStartDownloadThenStartsNothing) {
    publish();
    // Overwrites the "2.0" that publish wrote. The installed file ends in a newline and this one
    // does not, yet they must count as the same version.
    writeFile(serverRoot / "version.ini", "1.0");
    const Files before = snapshot(download);
    start();
    run("startInside = false");
    runUpdate();
    EXPECT_EQ(eval("table.concat(seen, '|')"), "need false");
    // An explicit start after a check that found nothing new must leave the state idle and queue
    // no request.
    run("mgr:startDownload()");
    EXPECT_EQ(qelDownloadMgr::shared()->getState(), qelDownloadMgr::kIdle);
    EXPECT_FALSE(engine::HttpClient::getInstance()->hasWork());
    EXPECT_EQ(snapshot(download), before);
}

// Each hostile server fails the update with one error and leaves the
// installed files (and "version.ini") byte for byte as they were.
TEST_F(ListDownloadTest, AHostileOrBrokenServerChangesNothingInstalled) {
    // Each spoil function publishes by itself. Changes to entries go before publish, so that they
    // reach the list; changes to served files go after it, so that they are not overwritten.
    struct Case {
        const char* what;
        std::function<void(ListDownloadTest&)> spoil;
    };
    const Case cases[] = {
        {"a name leaving the folder",
         [](ListDownloadTest& t) {
             t.entries[3].relativeName = "../escape.json";
             t.publish();
         }},
        {"an absolute name",
         [](ListDownloadTest& t) {
             t.entries[3].relativeName = "/tmp/abs.json";
             t.publish();
         }},
        {"a server name leaving the folder",
         [](ListDownloadTest& t) {
             t.entries[4].md5Name = "../../m4";
             t.publish();
         }},
        {"a backslash",
         [](ListDownloadTest& t) {
             t.entries[4].relativeName = "data\\f04.json";
             t.publish();
         }},
        {"a wrong checksum",
         [](ListDownloadTest& t) {
             t.publish();
             // The list keeps the checksum of the original contents. The new body inflates without
             // trouble, so the checksum comparison is what has to stop it.
             writeFile(t.serverRoot / "data" / t.entries[7].md5Name, deflateText("something else"));
         }},
        {"a truncated body",
         [](ListDownloadTest& t) {
             t.publish();
             // Faults are keyed by request path, which uses the server name: entry 8 is
             // "data/f08.json" and is fetched as "/data/m8".
             writeFile(t.serverRoot / "faults.json", R"({"/data/m8": "truncate"})");
         }},
        {"a server closing mid-file",
         [](ListDownloadTest& t) {
             t.publish();
             writeFile(t.serverRoot / "faults.json", R"({"/img/m10": "close"})");
         }},
        {"a missing file",
         [](ListDownloadTest& t) {
             t.publish();
             writeFile(t.serverRoot / "faults.json", R"({"/data/m9": "404"})");
         }},
        {"a missing list",
         [](ListDownloadTest& t) {
             t.publish();
             writeFile(t.serverRoot / "faults.json", R"({"/upData.ini": "404"})");
         }},
        {"a missing version",
         [](ListDownloadTest& t) {
             t.publish();
             writeFile(t.serverRoot / "faults.json", R"({"/version.ini": "404"})");
         }},
        {"a file under another file's name",
         [](ListDownloadTest& t) {
             // The list now wants "data/f11.json" as a file and also as the folder of
             // "inside.json". The server can hold both, because there the first one is called
             // "m11".
             t.entries[12].relativeName = t.entries[11].relativeName + "/inside.json";
             t.publish();
         }},
        {"an empty list", [](ListDownloadTest& t) { t.publish(deflateText("no entries here\n")); }},
        {"a list that does not inflate", [](ListDownloadTest& t) { t.publish("not zlib at all"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the "faults.json" of the previous case, which would otherwise spoil this
        // one.
        fs::remove_all(serverRoot);
        fs::create_directories(serverRoot);
        // The copy undoes what spoil does to the entries, because SetUp runs once for all the
        // cases.
        const std::vector<Entry> kept = entries;
        c.spoil(*this);
        const Files before = snapshot(download);
        start();
        run("seen = {} last = -1");
        runUpdate();
        EXPECT_EQ(eval("seen[#seen]"), "error");
        // Together with the line above this means exactly one error, and at the end: "need
        // true|error" and "error" pass, "error|error" does not.
        EXPECT_EQ(eval("table.concat(seen, '|'):find('error|') == nil"), "true");
        EXPECT_EQ(qelDownloadMgr::shared()->getState(), qelDownloadMgr::kFailed);
        EXPECT_EQ(snapshot(download), before);
        EXPECT_FALSE(fs::exists(root / "escape.json"));
        server.reset();
        // The next case gets a new server and a new client. The manager is not purged here, so the
        // loop also shows that a check can begin again after a failed update.
        engine::HttpClient::destroyInstance();
        entries = kept;
    }
}

TEST(UpdateNames, OnlyNamesInsideTheFolderAreAccepted) {
    // Judged part by part between the slashes: a part that is empty, "." or ".." is refused, so
    // "d/" and "d//a" fail, while the dots inside "a..b" are fine.
    const std::pair<const char*, bool> cases[] = {
        {"a.json", true},     {"data/a.json", true}, {"d/e/f.png", true},   {"", false},     {"../a", false},
        {"d/../../a", false}, {"/etc/x", false},     {"d\\a", false},       {"d//a", false}, {"./a", false},
        {"d/", false},        {"..", false},         {"a..b/c.json", true},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(isConfinedUpdateName(name), accepted) << name;
}

TEST(qelCRC32, IsTheComplementOfTheUsualCrc32) {
    const std::string text = "123456789";
    // The usual CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(
        qelCRC32::shared()->calculate_crc(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
        ~0xCBF43926u);
    std::istringstream stream(text);
    EXPECT_EQ(qelCRC32::shared()->calculate_crc(stream), ~0xCBF43926u);
    std::ifstream missing("/nonexistent/file");
    // A stream that did not open gives 0, unlike empty input, which gives 0xFFFFFFFF.
    EXPECT_EQ(qelCRC32::shared()->calculate_crc(missing), 0u);
    qelCRC32::purge();
}

// The checksum a bit at a time, as the list format defines it.
std::uint32_t bitwiseCrc(std::uint32_t crc, const std::string& bytes) {
    // The byte must be unsigned, or values above 0x7F would spread their sign over the upper bits.
    // Starting from 0, the byte 0x80 is shifted down to 1 in seven steps, and the eighth yields
    // 0xEDB88320. The result is a running value that can be passed in again to continue.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

// Every length up to a few words past the fast path's steps, and long runs
// split at odd places, continued from any running value.
TEST(qelCRC32, EveryLengthAndSplitMatchesTheBitwiseChecksum) {
    std::string bytes(10000, '\0');
    // A fixed seed makes the same bytes on each run. The multiplication wraps around, which is
    // defined for unsigned values, and the upper bits are used because the low ones of such a
    // generator repeat quickly.
    unsigned seed = 7;
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qelCRC32* crc = qelCRC32::shared();
    // Starting 3 bytes in puts the data off a word boundary, and length 0 must return the starting
    // value.
    for (std::size_t length = 0; length <= 80; ++length)
        EXPECT_EQ(crc->calculate_crc(data + 3, length), bitwiseCrc(0xFFFFFFFFu, bytes.substr(3, length)))
            << length;
    // Lengths of the first and second piece. No sum exceeds the 10000 bytes at hand, and the first
    // and last rows have an empty piece.
    const std::pair<std::size_t, std::size_t> splits[] = {
        {0, 10000}, {1, 9999}, {4095, 4097}, {4096, 17}, {333, 0}};
    for (const auto& [first, second] : splits) {
        const std::uint32_t start = 0x12345678u ^ static_cast<std::uint32_t>(first);
        const std::uint32_t head = crc->calculate_crc_inline(start, data, first);
        // The first result goes in as the running value of the second call, and the outcome must
        // equal one pass over both pieces.
        EXPECT_EQ(crc->calculate_crc_inline(head, data + first, second),
                  bitwiseCrc(start, bytes.substr(0, first + second)))
            << first << "+" << second;
    }
    std::istringstream stream(bytes);
    EXPECT_EQ(crc->calculate_crc(stream), bitwiseCrc(0xFFFFFFFFu, bytes));
    // With length 0 the null pointer must not be read.
    EXPECT_EQ(crc->calculate_crc(nullptr, 0), 0xFFFFFFFFu);
    qelCRC32::purge();
}

TEST(qelDownloadFileInfo, TheDownloadNameKeepsTheFolder) {
    qelDownloadFileInfo* info = qelDownloadFileInfo::create();
    info->setRelativeName("img/ui/a.png");
    info->setMD5Name("0a1b");
    // The last part of the relative name is replaced by the server name and the folder before it
    // is kept. Without a folder just the server name is left, with no leading slash.
    EXPECT_EQ(info->getDownloadName(), "img/ui/0a1b");
    info->setRelativeName("a.png");
    EXPECT_EQ(info->getDownloadName(), "0a1b");
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
}

} // namespace
