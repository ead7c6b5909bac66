/*
 * Runs complete package updates against a local HTTP server and compares the installed folder with
 * what it should hold. The fixture installs version 1, publish() lays out the compressed index and
 * one container per listed file, and update() drives the script class and the message queue until
 * the manager stops, then returns the codes the g_Update callbacks collected. Tests alter the
 * server list before publish(), or the published folder after it. The last test checks the index
 * comparison alone, on two small lists.
 */
#include "engine/platform/FileUtils.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/core/startup/ShellState.h"
#include "src/online/CRC32.h"
#include "src/online/ZRNIndexMagager.h"
#include "src/online/lua_ZRNAssetsManager.h"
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

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Keys are relative paths with forward slashes, so they match an index entry's root plus name.
// Empty folders do not appear, and a missing root gives an empty map.
Files snapshot(const fs::path& root) {
    Files files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    return files;
}

std::uint32_t crcOf(const std::string& text) {
    return update_fixture::listChecksum(text);
}

// Bytes that do not compress, so that half a container is not a whole one.
std::string noise(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps by definition, so a given seed yields the same bytes on each
        // run.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// One index entry. The installed file is root + name and the served one is root + svrName; filling
// crc or size publishes a false value for otherwise good contents.
struct IndexFile {
    std::string name, svrName, root, contents;
    std::string crc;  // empty: the contents' own
    std::string size; // empty: the contents' own length
};

// Checksum and size describe the unpacked contents, not the container that is downloaded. Values
// are inserted without escaping, so they must not contain XML markup characters.
std::string indexXml(const std::string& version, const std::vector<IndexFile>& files) {
    std::string xml = "<update><ver>" + version + "</ver><files>";
    for (const IndexFile& f : files)
        xml += "<file><a>" + f.name + "</a><b>" + f.svrName + "</b><c>" + f.root + "</c><d>" +
               (f.crc.empty() ? std::to_string(crcOf(f.contents)) : f.crc) + "</d><e>" +
               (f.size.empty() ? std::to_string(f.contents.size()) : f.size) + "</e></file>";
    return xml + "</files></update>";
}

void writeContainer(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             bytes.size(), path.c_str()));
}

// An installed game at version "1" (three files) and a server at version
// "2" with 20 files: one unchanged, one changed, one dropped, 18 new.
class IndexPackageUpdateTest : public ::testing::Test {
public:
    void SetUp() override {
        root = fs::temp_directory_path() / "index_update";
        // The folder has a fixed name and is emptied here, not in TearDown, so leftovers of an
        // earlier run cannot influence this one.
        fs::remove_all(root);
        serverRoot = root / "server";
        const fs::path cache = root / "cache/";
        fs::create_directories(cache);
        ShellState::folders().cache = cache.string();
        engine::FileUtils::sharedFileUtils()->setWritablePath(cache.string());
        resources = engine::FileUtils::sharedFileUtils()->getAssetsPath() + "res/";
        local = {{"f00.json", "s00", "data/", "same f00"},
                 {"f01.json", "s01", "data/", "old f01"},
                 {"old.txt", "sold", "", "dropped"}};
        for (const IndexFile& f : local)
            writeFile(fs::path(resources) / (f.root + f.name), f.contents);
        writeFile(fs::path(resources) / "index.xml", indexXml("1", local));
        // An exact copy of the local entry, so its checksum matches and it counts as unchanged.
        // The entry for f01.json below keeps its names but has new contents, and old.txt is left
        // out.
        server.push_back(local[0]);
        server.push_back({"f01.json", "s01", "data/", "new f01 contents"});
        // The entry at position i is f<i>.png, which the fault cases rely on. For i = 9 the root
        // is "img/sub/", the server name s9 and the length 100 + 9 * 50 = 550 bytes; for i = 10
        // the root is "data/".
        for (int i = 2; i < 20; ++i)
            server.push_back({"f" + std::to_string(i) + ".png", "s" + std::to_string(i),
                              i % 2 ? "img/sub/" : "data/", noise(100 + i * 50, i)});
        ZRNMessageManager::init();
        L = luaL_newstate();
        luaL_openlibs(L);
        // The update reports to scripts through this global, so it must be set before a manager
        // runs.
        g_pLuaState = L;
        Lunar<lua_ZRNAssetsManager>::Register_noGc(L);
        // Both callbacks append to one list, so an update that reports twice gives two codes
        // instead of hiding the first.
        run(R"(codes = {}
            g_Update = {}
            function g_Update.loadUI(self, code) codes[#codes + 1] = code end
            function g_Update.executeUpdateAgain(self, code) codes[#codes + 1] = code end)");
    }
    void TearDown() override {
        http.reset();
        g_pLuaState = nullptr;
        lua_close(L);
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // The status is not examined: when a chunk fails, its error message is on top of the stack and
    // becomes the answer.
    std::string eval(const std::string& code) {
        luaL_dostring(L, ("return " + code).c_str());
        std::string text = luaL_tolstring(L, -1, nullptr);
        lua_settop(L, 0);
        return text;
    }
    void publish(const std::string& version = "2") {
        // Removes the faults.json of an earlier case too, which is why faults have to be written
        // after this call.
        fs::remove_all(serverRoot);
        fs::create_directories(serverRoot);
        writeContainer(serverRoot / "index.pkg", indexXml(version, server));
        for (const IndexFile& f : server) {
            std::string root = f.root;
            // Joining a path with an absolute one discards the left side, so "/tmp/" would be
            // written outside the server folder. Without the slash it becomes "tmp/" below
            // serverRoot, while the index still lists the absolute root.
            if (!root.empty() && root[0] == '/') root.erase(0, 1);
            writeContainer(serverRoot / root / f.svrName, f.contents);
        }
    }
    // Runs one update through the script class; answers the codes the
    // scripts got (waits at most 20 seconds).
    std::string update() {
        http = std::make_unique<HttpTestServer>(serverRoot.string());
        EXPECT_TRUE(http->isRunning());
        // The manager is kept in the global m so that its C++ object can be fetched from the stack
        // afterwards.
        run("codes = {} m = ZRNAssetsManager('dl', 'un', 'res', '" + http->baseUrl() +
            "', 'index.pkg', 'index.xml') m:executeUpdate()");
        lua_getglobal(L, "m");
        auto* manager = static_cast<lua_ZRNAssetsManager*>(lua_getLunarObject(L, -1));
        lua_settop(L, 0);
        // The queue is watched as well as the manager, because the manager can be finished while
        // its final code is still waiting to be dispatched by updata().
        for (int i = 0; i < 4000 && (manager->isUpdating() || ZRNMessageManager::size() > 0); ++i) {
            ZRNMessageManager::updata();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(manager->isUpdating());
        // The class was registered without garbage collection, so the object is deleted here; the
        // script global m must not be used after this.
        delete manager;
        http.reset();
        return eval("table.concat(codes, ',')");
    }

    fs::path root, serverRoot;
    std::string resources;
    std::vector<IndexFile> local, server;
    std::unique_ptr<HttpTestServer> http;
    lua_State* L = nullptr;
};

TEST_F(IndexPackageUpdateTest, AWholeUpdateFetchesWhatChangedAndDropsWhatTheServerNoLongerLists) {
    publish();
    // The unchanged file is not fetched: its container is gone.
    writeFile(serverRoot / "faults.json", R"({"/data/s00": "404"})");
    EXPECT_EQ(update(), "1");
    // Comparing the whole folder also proves that old.txt is gone and that no temporary or packed
    // files remain.
    Files expected;
    for (const IndexFile& f : server)
        expected[f.root + f.name] = f.contents;
    expected["index.xml"] = indexXml("2", server);
    EXPECT_EQ(snapshot(resources), expected);
}

TEST_F(IndexPackageUpdateTest, TheSameVersionReportsNoNewVersionAndChangesNothing) {
    // The file list still differs from the installed one, so an unchanged folder shows that the
    // equal version alone ends the update.
    publish("1");
    const Files before = snapshot(resources);
    EXPECT_EQ(update(), "2");
    EXPECT_EQ(snapshot(resources), before);
}

TEST_F(IndexPackageUpdateTest, AHostileOrBrokenServerChangesNothingInstalled) {
    // spoil receives the fixture because some cases change its server list and others write into
    // its server folder.
    struct Case {
        const char* what;
        const char* code;
        std::function<void(IndexPackageUpdateTest&)> spoil;
    };
    // A connection closed mid-file is expected to give a different code from a truncated body,
    // although both leave a file incomplete.
    const Case cases[] = {
        {"a name leaving the folder", "5", [](auto& t) { t.server[5].name = "../../escape.png"; }},
        {"a root leaving the folder", "5", [](auto& t) { t.server[5].root = "../"; }},
        {"an absolute root", "5", [](auto& t) { t.server[5].root = "/tmp/"; }},
        {"a backslash", "5", [](auto& t) { t.server[6].svrName = "a\\b"; }},
        {"a wrong checksum", "4", [](auto& t) { t.server[7].crc = "12345"; }},
        {"a wrong size", "4", [](auto& t) { t.server[8].size = "3"; }},
        {"a truncated body", "4",
         [](auto& t) { writeFile(t.serverRoot / "faults.json", R"({"/img/sub/s9": "truncate"})"); }},
        {"a server closing mid-file", "5",
         [](auto& t) { writeFile(t.serverRoot / "faults.json", R"({"/data/s10": "close"})"); }},
        {"a missing file", "4",
         [](auto& t) { writeFile(t.serverRoot / "faults.json", R"({"/data/s12": "404"})"); }},
        {"a missing package", "4",
         [](auto& t) { writeFile(t.serverRoot / "faults.json", R"({"/index.pkg": "404"})"); }},
        {"a package that does not unpack", "5",
         [](auto& t) { writeFile(t.serverRoot / "index.pkg", "garbage"); }},
    };
    // Each case starts from this intact list, so the damage done by one does not carry over to the
    // next.
    const std::vector<IndexFile> kept = server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server = kept;
        // Faults of the server are set once the files are published; the
        // other cases spoil the index before.
        const std::string what = c.what;
        // The moment of spoiling is chosen from the words of the description. "a wrong checksum"
        // contains none of the four words and is applied before publishing; "a server closing
        // mid-file" contains "server" and is applied after. A new case must be worded to match.
        const bool inIndex =
            what.find("server") == std::string::npos && what.find("missing") == std::string::npos &&
            what.find("truncated") == std::string::npos && what.find("package") == std::string::npos;
        if (inIndex) c.spoil(*this);
        publish();
        if (!inIndex) c.spoil(*this);
        // Since a failed update leaves version 1 installed, the next case again has something to
        // fetch.
        const Files before = snapshot(resources);
        EXPECT_EQ(update(), c.code);
        EXPECT_EQ(snapshot(resources), before);
        EXPECT_FALSE(fs::exists(root / "escape.png"));
        // For the absolute root, "/tmp/" plus the name at position 5 would be /tmp/f5.png.
        EXPECT_FALSE(fs::exists("/tmp/" + kept[5].name));
    }
}

TEST(ZRNIndexMagager, TheComparisonFetchesNewAndChangedFilesAndDropsTheRest) {
    const fs::path dir = fs::temp_directory_path() / "index_compare";
    fs::create_directories(dir);
    writeFile(
        dir / "local.xml",
        indexXml("1", {{"a", "a", "", "A"}, {"b", "b", "", "B"}, {"c", "c", "", "C"}, {"d", "d", "", "D"}}));
    // "x" is inserted before "b", "c" changed, "d" dropped, "y" appended.
    writeFile(dir / "server.xml", indexXml("2", {{"a", "a", "", "A"},
                                                 {"x", "x", "", "X"},
                                                 {"b", "b", "", "B"},
                                                 {"c", "c", "", "C2"},
                                                 {"y", "y", "", "Y"}}));
    ZRNIndexMagager localIndex((dir / "local.xml").string()), serverIndex((dir / "server.xml").string());
    ZRNIndexMagager::compareIndexFile(serverIndex, localIndex);
    // Positions in the server list, counted from zero: x is 1, c is 3 and y is 4. The inserted x
    // moves b from 1 to 2, yet b is not fetched, so a shifted position alone does not count as a
    // change.
    EXPECT_EQ(ZRNIndexMagager::m_lsDownLoadFileIndex, (std::vector<int>{1, 3, 4}));
    // Positions in the local list, not the server's: d is entry 3 there. The two result lists must
    // not be used with the same index object.
    EXPECT_EQ(ZRNIndexMagager::m_lsRemoveFileIndex, (std::vector<int>{3}));
    EXPECT_EQ(serverIndex.getVersion(), "2");
    EXPECT_EQ(serverIndex.getFullPath(1), "x");
    // An index file that does not exist reads as an empty list.
    EXPECT_EQ(ZRNIndexMagager(dir / "missing.xml").size(), 0u);
}

} // namespace
