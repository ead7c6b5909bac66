/*
 * Exercises folder creation and file saving of qelUtil on the real file system. Each test works in
 * a folder of its own below the system's temporary one, and path turns a relative name into a full
 * name inside it. Effects are read back from disk, so a return value alone does not pass a test.
 */
#include "src/core/util/qelUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh scratch folder per test.
class qelUtilFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name
        // separates the tests within one program.
        root = fs::temp_directory_path() / ("qelutil_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that broke off may have left a folder of the same name.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string path(const std::string& relative) const { return (root / relative).string(); }

    fs::path root;
};

} // namespace

TEST_F(qelUtilFileTest, CreatesFoldersButNotTheFileName) {
    // With true the part after the last slash counts as a file name and is not created; with false
    // it becomes a folder too.
    qelUtil::creatMultiDir(path("a/b/c.txt").c_str(), true);
    EXPECT_TRUE(fs::is_directory(path("a")));
    EXPECT_TRUE(fs::is_directory(path("a/b")));
    EXPECT_FALSE(fs::exists(path("a/b/c.txt")));
}

TEST_F(qelUtilFileTest, CreatesEveryFolderOfAPathWithoutStripping) {
    qelUtil::creatMultiDir(path("x/y/z").c_str(), false);
    EXPECT_TRUE(fs::is_directory(path("x/y/z")));
}

TEST_F(qelUtilFileTest, FoldersAreNotWorldWritable) {
    // A usual mask such as 022 would clear the write bits by itself and hide a mode that is too
    // open. The mask belongs to the whole process, so it is put back right after the call.
    mode_t previous = ::umask(0);
    qelUtil::creatMultiDir(path("open/").c_str(), false);
    ::umask(previous);
    fs::perms perms = fs::status(path("open")).permissions();
    EXPECT_EQ(perms & fs::perms::others_write, fs::perms::none);
    EXPECT_EQ(perms & fs::perms::group_write, fs::perms::none);
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
}

TEST_F(qelUtilFileTest, SavesBytesCreatingFolders) {
    const unsigned char data[] = {'h', 'i', 0, '!'};
    std::string file = path("save/deep/data.bin");
    ASSERT_TRUE(qelUtil::saveFile(file.c_str(), data, 4));
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length of 4 keeps the zero byte in the expected string; without it the comparison would
    // be with "hi".
    EXPECT_EQ(content, std::string("hi\0!", 4));

    ASSERT_TRUE(qelUtil::saveFile(file.c_str(), data, 1));
    // Saving 1 byte over 4 must leave 1. Appending would give 5, and overwriting without
    // truncation 4.
    EXPECT_EQ(fs::file_size(file), 1u) << "an existing file is truncated";
}

TEST_F(qelUtilFileTest, SaveFailsWithoutDataOrWithAnUnwritablePath) {
    EXPECT_FALSE(qelUtil::saveFile(path("none.bin").c_str(), nullptr, 3));
    EXPECT_FALSE(fs::exists(path("none.bin")));
    const unsigned char data[] = {1};
    // A folder cannot be opened for writing by any user, so the failure does not depend on
    // permissions.
    fs::create_directories(path("taken"));
    EXPECT_FALSE(qelUtil::saveFile(path("taken").c_str(), data, 1)) << "a folder is not a file";
}
