/*
 * Checks name lookup, reading and settings of the shared FileUtils against a small package folder
 * on disk, and then the Thread wrapper. The fixture writes a.txt in several folders with different
 * text, so the text read back tells which folder answered. It also collects the engine log in a
 * string, against which the failed reads are checked. Its destructor purges the shared instance,
 * so search paths and cached answers do not carry over to the next test.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/Thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A package folder with a few files, and the engine log captured.
class FileUtilsTest : public ::testing::Test {
protected:
    FileUtilsTest() {
        root = fs::temp_directory_path() / ("vek2-fileutils-" + std::to_string(::getpid()));
        fs::remove_all(root);
        write("package/a.txt", "package a");
        write("package/hd/a.txt", "hd a");
        write("package/hd/only.txt", "hd only");
        write("outside.txt", "absolute");
        utils = FileUtils::sharedFileUtils();
        utils->setPackagePath((root / "package").string());
        previousHook = setLogHook([this](const char* text) { logged += text; });
    }
    ~FileUtilsTest() override {
        // The hook captures this fixture and appends to logged, so it must be put back before the
        // members are destroyed.
        setLogHook(previousHook);
        FileUtils::purgeFileUtils();
        fs::remove_all(root);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    std::string read(const std::string& path) {
        std::string out;
        EXPECT_TRUE(utils->readFile(path, out)) << path;
        return out;
    }

    fs::path root;
    FileUtils* utils = nullptr;
    std::string logged;
    LogHook previousHook;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenThePackageRoot) {
    utils->setSearchPaths({"hd", "missing"});
    // The paths come back with a slash added, and a folder that does not exist stays in the list.
    EXPECT_EQ(utils->getSearchPaths(), (std::vector<std::string>{"hd/", "missing/"}));
    EXPECT_EQ(read(utils->fullPathForFilename("a.txt")), "hd a");
    EXPECT_EQ(read(utils->fullPathForFilename("only.txt")), "hd only");
    utils->setSearchPaths({});
    EXPECT_EQ(read(utils->fullPathForFilename("a.txt")), "package a");
}

TEST_F(FileUtilsTest, UnknownNamesComeBackUnchanged) {
    EXPECT_EQ(utils->fullPathForFilename("nope.png"), "nope.png");
    EXPECT_EQ(utils->fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, AnswersAreCachedUntilPurged) {
    const std::string before = utils->fullPathForFilename("a.txt");
    write("package/late/a.txt", "late");
    utils->addSearchPath("late"); // changing the paths purges the cache
    // Before the new path, a.txt was answered from the package root. An answer still cached would
    // read "package a" here.
    EXPECT_EQ(read(utils->fullPathForFilename("a.txt")), "late");
    EXPECT_NE(utils->fullPathForFilename("a.txt"), before);
}

TEST_F(FileUtilsTest, AbsoluteAndRelativeReads) {
    const std::string absolute = (root / "outside.txt").string();
    EXPECT_TRUE(utils->isAbsolutePath(absolute));
    EXPECT_FALSE(utils->isAbsolutePath("a.txt"));
    EXPECT_EQ(utils->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(utils->isFileExist(absolute));
    EXPECT_TRUE(utils->isFileExist("hd/only.txt"));
    EXPECT_FALSE(utils->isFileExist("hd"));
    EXPECT_EQ(read(absolute), "absolute");
    EXPECT_EQ(read("a.txt"), "package a");

    // Starts at a wrong value so that the check below proves the call has set it.
    unsigned long size = 99;
    unsigned char* data = utils->getFileData("hd/a.txt", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 4u);
    // "hd a" is 4 bytes long; a zero byte follows them that size does not count. The caller owns
    // the buffer and frees it with delete[].
    EXPECT_EQ(data[size], 0);
    delete[] data;
}

TEST_F(FileUtilsTest, FailedReadsLogWhilePopupNotifyIsOn) {
    unsigned long size = 5;
    EXPECT_EQ(utils->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(logged, "Get data from file(missing.bin) failed!\n");
    logged.clear();
    utils->setPopupNotify(false);
    EXPECT_FALSE(utils->isPopupNotify());
    EXPECT_EQ(utils->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(logged, "");
}

TEST_F(FileUtilsTest, WritablePathIsAFolderEndingWithASlash) {
    // The fixture makes no such folder, so it must have been created by the time the path is
    // checked.
    utils->setWritablePath((root / "writable").string());
    const std::string path = utils->getWritablePath();
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(FileUtilsTest, AnInstalledSubclassServesEveryone) {
    class Fake : public FileUtils {
    public:
        bool isFileExist(const std::string& path) const override { return path == "virtual.txt"; }
    };
    // From here on the tests ask for the shared instance again, because utils still points to the
    // one fetched in the constructor.
    FileUtils::setInstance(new Fake());
    EXPECT_TRUE(FileUtils::sharedFileUtils()->isFileExist("virtual.txt"));
    EXPECT_EQ(FileUtils::sharedFileUtils()->fullPathForFilename("virtual.txt"), "virtual.txt");
}

TEST(ThreadTest, RunsItsWorkAndJoins) {
    std::atomic<int> ran{0};
    Thread thread;
    EXPECT_TRUE(thread.start([&] { ran = 1; }));
    // A second start is refused until the thread is joined, even if the first work has already
    // ended, so ran can only become 1.
    EXPECT_FALSE(thread.start([&] { ran = 2; }));
    thread.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(thread.isJoinable());
}

} // namespace
