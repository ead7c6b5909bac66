/*
 * Calls the file functions of the system library from Lua on real files and compares their boolean
 * answers. A test writes its input with write(), passes the paths through call(), and may then
 * read the result back from disk. An assert hook counts failed checks on the side, which separates
 * an ordinary false answer from a reported error. The copy is also run while being killed at
 * successive steps and on a full disk, to show that the destination is not left half written.
 */
#include "src/core/system/lua_system.h"

#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include "engine/base/Assert.h"
#include "tests/support/InterruptedWrites.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// A Lua state with the system library and a scratch folder of files.
class lua_systemFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_system::initLua(L);
        root = fs::temp_directory_path() / ("lua_system_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an earlier run with the same process id would otherwise supply
        // stale files.
        fs::remove_all(root);
        fs::create_directories(root);
        // The hook captures this fixture, so it has to be taken off in TearDown before the fixture
        // is destroyed.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char*, const char*, const char*, int) {
                ++failedChecks;
                return true;
            });
    }
    void TearDown() override {
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        lua_close(L);
        fs::remove_all(root);
    }

    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (root / name).string();
        // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before the path is handed out. An existing file of that name is
        // truncated.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Calls the global with string arguments; answers its first result as
    // a boolean.
    bool call(const char* name, const std::string& a, const std::string& b = "") {
        lua_getglobal(L, name);
        lua_pushstring(L, a.c_str());
        int arguments = 1;
        // An empty b means that no second argument is passed, so this helper cannot send an empty
        // string in that place.
        if (!b.empty()) {
            lua_pushstring(L, b.c_str());
            ++arguments;
        }
        // On success the stack holds one result, on failure the error message, so the single pop
        // below balances both cases. A message would convert to true, but the failed expectation
        // has been recorded by then.
        EXPECT_EQ(lua_pcall(L, arguments, 1, 0), 0) << lua_tostring(L, -1);
        bool answer = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return answer;
    }

    lua_State* L = nullptr;
    fs::path root;
    int failedChecks = 0;
};

} // namespace

TEST_F(lua_systemFilesTest, XmlValidity) {
    unsigned char* scrambled = nullptr;
    size_t scrambledLength = 0;
    ZRNEncodeXML::Encode(&scrambled, "<root><a/></root>", &scrambledLength);
    // The length is passed along because scrambled bytes may contain a zero. The buffer belongs to
    // the caller and is freed with delete[] once copied.
    std::string scrambledText(reinterpret_cast<char*>(scrambled), scrambledLength);
    delete[] scrambled;

    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", "<?xml version=\"1.0\"?>\n<config><item/></config>", true},
        {"byte-order mark and blanks", "\xEF\xBB\xBF  \n<config/>", true},
        {"scrambled", scrambledText, true},
        {"empty", "", false},
        {"plain text", "just some words", false},
        {"broken", "<config><item></config>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("ZRN_IsXmlValid", write("file.xml", c.bytes)), c.valid) << c.name;
    // Bad content is a normal false answer and must not trip a check; compare the missing file in
    // the next test.
    EXPECT_EQ(failedChecks, 0);
}

TEST_F(lua_systemFilesTest, MissingXmlFileIsAFailedCheck) {
    EXPECT_FALSE(call("ZRN_IsXmlValid", (root / "missing.xml").string()));
    EXPECT_EQ(failedChecks, 1);
}

TEST_F(lua_systemFilesTest, CompressedContainerIsVerified) {
    std::string source = write("plain.xml", "<config/>");
    std::string container = (root / "packed.xml").string();
    // Nothing below makes sense without the container, so a failure here ends the test.
    ASSERT_TRUE(lzma_compress_file(source.c_str(), container.c_str()));
    EXPECT_TRUE(call("ZRN_IsXmlValid", container));
    std::string bytes;
    {
        std::ifstream in(container, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // XOR with a value other than zero is certain to change the byte. Only the last byte differs,
    // so a check that stopped early would miss the damage.
    bytes.back() ^= 0x5A;
    EXPECT_FALSE(call("ZRN_IsXmlValid", write("damaged.xml", bytes)));
}

TEST_F(lua_systemFilesTest, CopiesFiles) {
    // The explicit length keeps the zero byte, where a plain literal would end after "a". A copy
    // that treats the file as text would lose the "b".
    std::string source = write("source.bin", std::string("a\0b", 3));
    std::string destination = (root / "copy.bin").string();
    // The old content is longer than the three new bytes, so a copy that fails to truncate would
    // leave a tail and break the comparison.
    write("copy.bin", "longer old content");
    EXPECT_TRUE(call("ZRN_CopyFile", source, destination));
    std::ifstream in(destination, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              std::string("a\0b", 3));
    EXPECT_FALSE(call("ZRN_CopyFile", (root / "missing").string(), destination));
    // The copy does not create missing folders for its destination; it answers false.
    EXPECT_FALSE(call("ZRN_CopyFile", source, (root / "no/such/folder/x").string()));
}

TEST_F(lua_systemFilesTest, ACopyCutShortLeavesTheOldOrTheNewFile) {
    // The two contents differ in length and in letters, so a partly written file equals neither of
    // them.
    const std::string old(60 * 1024, 'o');
    std::string fresh(90 * 1024, 'n');
    // A changing letter at intervals of 101 bytes makes a lost or repeated block visible: position
    // 0 holds 'a', 101 holds 'x' (101 % 26 is 23) and 202 holds 'u'.
    for (size_t i = 0; i < fresh.size(); i += 101)
        fresh[i] = static_cast<char>('a' + i % 26);
    const std::string source = write("source.bin", fresh);
    const std::string destination = (root / "copy.bin").string();
    auto readDestination = [&] {
        std::ifstream in(destination, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int step = 0;
    // The kill moves one step later in each round, and the first round that is not killed ends the
    // loop. Rewriting the old file at the start keeps a round from passing on what the previous
    // one left behind.
    for (bool killed = true; killed; ++step) {
        write("copy.bin", old);
        killed = interrupted::killedAtStep(step, [&] { call("ZRN_CopyFile", source, destination); });
        const std::string now = readDestination();
        EXPECT_TRUE(now == old || now == fresh)
            << "killed at step " << step << ": " << now.size() << " bytes";
    }
    // The last round ran to its end, so the new content must be complete.
    EXPECT_EQ(readDestination(), fresh);
    // step equals the number of rounds, including the last one that was not killed. More than 3
    // therefore means at least three real interruptions; without this the loop could pass having
    // killed nothing.
    EXPECT_GT(step, 3);

    // On a full disk the copy answers false and the old file stays.
    write("copy.bin", old);
    // The limit of 8 KB is far below the 90 KB to be copied, so the write must fail partway. The
    // lambda turns the answer into a number, and 0 stands for false.
    EXPECT_EQ(interrupted::withFullDisk(8 * 1024,
                                        [&] { return call("ZRN_CopyFile", source, destination) ? 1 : 0; }),
              0);
    EXPECT_EQ(readDestination(), old);
}

TEST_F(lua_systemFilesTest, CopyRejectsArgumentsThatAreNotText) {
    // A wrong argument raises a Lua error instead of answering false. The message stays on the
    // stack, where the next line reads it before the pop.
    EXPECT_NE(luaL_dostring(L, "return ZRN_CopyFile({}, 'x')"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("bad argument #1"), std::string::npos);
    lua_pop(L, 1);
    // A missing second argument is reported under its own position, not as a false answer.
    EXPECT_NE(luaL_dostring(L, "return ZRN_CopyFile('x')"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("bad argument #2"), std::string::npos);
    lua_pop(L, 1);
}

TEST_F(lua_systemFilesTest, FileExistence) {
    EXPECT_TRUE(call("ZRN_IsFileExist", write("here.txt", "x")));
    EXPECT_FALSE(call("ZRN_IsFileExist", (root / "gone.txt").string()));
}
