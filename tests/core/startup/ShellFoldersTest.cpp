// What start-up and the system library do with the shell's folders: they
// delete only inside them, and look files up afresh once files have moved.

#include "src/core/ShellExports.h"

#include "engine/platform/FileUtils.h"
#include "src/core/lua/LuaState.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/util/qelUtil.h"

#include "../ShellRun.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using testfiles::readFile;
using testfiles::writeFile;

// The global it sets is the proof that the package's script has run.
const char* kMainScript = "started = true\n";

// Lays out a package folder and four empty shell folders side by side under one temporary root.
// The tests choose when to start the shell, so they can place files or change the working folder
// before start-up sees them.
class ShellFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folders.
        m_root =
            fs::temp_directory_path() / ("vek2_folders_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_package = m_root / "package";
        writeFile(m_package / "version.ini", "1.0\n");
        writeFile(m_package / "sc" / "game.lua", kMainScript);
        writeFile(m_package / "data" / "info.txt", "packaged");
        for (const char* dir : {"files", "external", "storage", "cache"})
            fs::create_directories(m_root / dir);
    }
    void TearDown() override {
        // The shell stops first, while the folders it works in still exist.
        m_shell.stop();
        fs::remove_all(m_root);
    }
    // Runs a chunk in the main state; answers its error, or "".
    static std::string run(const std::string& chunk) {
        if (luaL_dostring(g_pLuaState, chunk.c_str()) == LUA_OK) return "";
        // The text is copied before the pop, because Lua guarantees the pointer only while the
        // value is on the stack.
        std::string error = lua_tostring(g_pLuaState, -1);
        lua_pop(g_pLuaState, 1);
        return error;
    }
    // A name that is found nowhere comes back unchanged, which is how the tests recognise a miss.
    static std::string resolved(const char* name) {
        return engine::FileUtils::sharedFileUtils()->fullPathForFilename(name);
    }
    fs::path downloads() const { return m_root / "cache" / "download"; }

    fs::path m_root, m_package;
    ShellRun m_shell;
};

// Restores the working folder when it goes.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// Unset folders must not turn into relative names. "assets" and "download" taken relatively would
// hit the two user files placed here, and an unpack would leave "uncompress" or
// "assets/version.ini" behind.
TEST_F(ShellFoldersTest, WithoutShellFoldersNothingOfTheWorkingFolderIsDeleted) {
    const fs::path work = m_root / "work";
    writeFile(work / "assets" / "mine.txt", "a user's file");
    writeFile(work / "download" / "mine.txt", "another");
    // Goes out of scope at the end of the test body, before TearDown removes the tree, so the
    // process does not stay in a deleted folder.
    WorkingFolder inWork(work);
    m_shell.startWithoutFolders(m_package);
    EXPECT_EQ(run("ZRN_DeleteDownloadPath()"), "");
    EXPECT_EQ(readFile(work / "assets" / "mine.txt"), "a user's file");
    EXPECT_EQ(readFile(work / "download" / "mine.txt"), "another");
    EXPECT_FALSE(fs::exists(work / "uncompress"));
    EXPECT_FALSE(fs::exists(work / "assets" / "version.ini"));
    // The folders are answered as unset, not as names in the working folder.
    EXPECT_EQ(StartupFiles::getDownloadPath(), "");
    EXPECT_EQ(StartupFiles::getAssetsPath(), "");
    // The main script starts on the third step, so fewer frames would not show whether it runs.
    ShellRun::frames(3);
    lua_getglobal(g_pLuaState, "started");
    EXPECT_TRUE(lua_toboolean(g_pLuaState, -1)); // the package still runs
    lua_pop(g_pLuaState, 1);
}

struct DeletableCase {
    const char* path; // relative to the test root, unless absolute or marked
    // When false, the path is passed on exactly as written, without the test root in front.
    bool underRoot;
    bool deletable;
};

class DeletablePathTest : public ShellFoldersTest, public ::testing::WithParamInterface<DeletableCase> {};

TEST_P(DeletablePathTest, OnlyPathsStrictlyInsideTheShellsFoldersMayGo) {
    m_shell.start(m_root, m_package);
    const DeletableCase& c = GetParam();
    const std::string path = c.underRoot ? (m_root / c.path).string() : std::string(c.path);
    EXPECT_EQ(StartupFiles::isDeletable(path), c.deletable) << path;
}

// The refused paths cover the ways of leaving a shell folder: the folder itself, with or without a
// trailing slash; "cache/download/../..", which resolves to the test root; and "cachex/download",
// which shares the letters of "cache" but lies beside it. Comparing plain string prefixes would
// let the last two through.
INSTANTIATE_TEST_SUITE_P(
    Paths, DeletablePathTest,
    ::testing::Values(DeletableCase{"cache/download", true, true},
                      DeletableCase{"cache/assets/sc", true, true},
                      DeletableCase{"external/old.log", true, true}, DeletableCase{"cache", true, false},
                      DeletableCase{"cache/", true, false},
                      DeletableCase{"cache/download/../..", true, false},
                      DeletableCase{"package", true, false}, DeletableCase{"cachex/download", true, false},
                      DeletableCase{"download", false, false}, DeletableCase{"", false, false},
                      DeletableCase{"/", false, false}));

TEST_F(ShellFoldersTest, DeletingTheDownloadFolderEmptiesItAndFindsThePackagesCopyAgain) {
    m_shell.start(m_root, m_package);
    writeFile(downloads() / "data" / "info.txt", "downloaded");
    // This lookup gives the library an answer to remember; after the deletion it has to be
    // dropped, or the name would still lead to the deleted file.
    EXPECT_EQ(resolved("data/info.txt"), (downloads() / "data" / "info.txt").string());
    EXPECT_EQ(run("ZRN_DeleteDownloadPath()"), "");
    EXPECT_TRUE(fs::is_directory(downloads()));
    EXPECT_TRUE(fs::is_empty(downloads()));
    // The expected path lies in the package itself and not in cache/assets, so the data folder is
    // not among those unpacked.
    EXPECT_EQ(resolved("data/info.txt"), (m_package / "data" / "info.txt").string());
}

TEST_F(ShellFoldersTest, AFileCopiedIntoTheDownloadFolderWinsAtOnce) {
    m_shell.start(m_root, m_package);
    EXPECT_EQ(resolved("data/info.txt"), (m_package / "data" / "info.txt").string());
    fs::create_directories(downloads() / "data");
    // The download path ends in a slash, so the name can be appended directly. The Lua assert
    // turns a false result into an error, which run() returns.
    EXPECT_EQ(run("assert(ZRN_CopyFile('data/info.txt', ZRN_GetDownloadPath() .. 'data/info.txt'))"), "");
    EXPECT_EQ(resolved("data/info.txt"), (downloads() / "data" / "info.txt").string());
    const std::string saved = (downloads() / "data" / "more.txt").string();
    // A miss can be remembered too, so saving the file must also clear that, or the new file would
    // stay unseen.
    EXPECT_EQ(resolved("data/more.txt"), "data/more.txt");
    EXPECT_TRUE(qelUtil::saveFile(saved.c_str(), reinterpret_cast<const unsigned char*>("x"), 1));
    EXPECT_EQ(resolved("data/more.txt"), saved);
}

TEST_F(ShellFoldersTest, CurrentResourceVersionFollowsADownloadedVersionFile) {
    m_shell.start(m_root, m_package);
    // The line end of the version file is not part of the answer: "1.0\n" gives "1.0".
    EXPECT_EQ(qelUtil::getCurResVersion(), "1.0");
    writeFile(downloads() / "version.ini", "1.1\n");
    EXPECT_EQ(qelUtil::getCurResVersion(), "1.1");
}

TEST_F(ShellFoldersTest, NewShellFoldersAreLookedUpAfresh) {
    m_shell.start(m_root, m_package);
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    // The first search path does not exist yet, so the lookup falls through to the package and
    // that answer may be remembered.
    files->setSearchPaths({(m_root / "moved").string(), m_package.string()});
    EXPECT_EQ(resolved("data/info.txt"), (m_package / "data" / "info.txt").string());
    writeFile(m_root / "moved" / "data" / "info.txt", "moved");
    const std::string folders[] = {(m_root / "files").string(), (m_root / "external").string(),
                                   (m_root / "storage").string(), (m_root / "moved-cache").string()};
    // Setting the folders must drop remembered lookups but keep the search paths: the file written
    // to "moved" is found next, through the path set above.
    vek2_setShellFolders(folders[0].c_str(), folders[1].c_str(), folders[2].c_str(), folders[3].c_str());
    EXPECT_EQ(resolved("data/info.txt"), (m_root / "moved" / "data" / "info.txt").string());
    EXPECT_EQ(StartupFiles::getDownloadPath(), folders[3] + "/download/");
}

} // namespace
