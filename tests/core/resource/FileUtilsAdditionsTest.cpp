/*
 * Exercises FileUtils on real temporary folders and zip files: path getters, directory handling,
 * reading from a package and unpacking it into the cache. Each test points one FileUtils at a
 * cache folder and a package, which may be a plain folder or an archive, and then checks what
 * appears on disk. The same entries serve both package kinds, so unpacking must give the same
 * result for each. Later tests cover long entry names, size limits, entries that point outside the
 * cache, and the order in which files are installed.
 */
#include "engine/platform/FileUtils.h"

#include "tests/core/resource/TempDir.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <map>
#include <string>

namespace {

std::string readText(const std::string& path) {
    const auto bytes = TempDir::read(path);
    return std::string(bytes.begin(), bytes.end());
}

// Returns void because the ASSERT macros leave a function without a value. The map hands over its
// entries sorted by name, and zipClose writes the central directory, without which the archive
// could not be opened for reading.
void writeZip(const std::string& path, const std::map<std::string, std::string>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info = {};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Covers both sides of the unpacking rule: a folder or file name that counts, names that merely
// resemble one, and an entry with an "sc" folder that lies outside "assets".
const std::map<std::string, std::string> kPackageFiles = {
    {"assets/sc/game.sc", "script"},
    {"assets/misc/a.txt", "misc"},
    {"assets/proto/rpc/x.proto", "proto"},
    {"assets/conf/word.txt", "words"},
    {"assets/version.ini", "v=2"},
    {"assets/map/x.png", "png"},
    {"lib/sc/native.so", "not under assets"},
};

class FileUtilsAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override { m_utils.setWritablePath(m_cache.path().string()); }
    // Shared by the folder and the zip test. Checking what must be absent matters as much as the
    // contents, since a rule that unpacked everything would pass the text comparisons.
    void expectUnpacked() {
        const std::string cache = m_utils.getCachePath();
        EXPECT_EQ(readText(cache + "assets/sc/game.sc"), "script");
        // "misc/" holds "sc/" only as letters of another folder's name.
        EXPECT_FALSE(std::filesystem::exists(cache + "assets/misc"));
        EXPECT_EQ(readText(cache + "assets/proto/rpc/x.proto"), "proto");
        EXPECT_EQ(readText(cache + "assets/conf/word.txt"), "words");
        EXPECT_EQ(readText(cache + "assets/version.ini"), "v=2");
        EXPECT_FALSE(std::filesystem::exists(cache + "assets/map/x.png"));
        EXPECT_FALSE(std::filesystem::exists(cache + "lib"));
    }

    // Members are destroyed in reverse order, so m_utils goes before the two folders it works in.
    TempDir m_cache;
    TempDir m_package;
    engine::FileUtils m_utils;
};

// Folder getters end in a slash, so callers can append a name directly. The setters add one where
// it is missing and do not double one that is there; before they are called both getters answer an
// empty string.
TEST_F(FileUtilsAdditionsTest, FoldersOfTheHost) {
    const std::string cache = m_cache.path().string() + "/";
    EXPECT_EQ(m_utils.getCachePath(), cache);
    EXPECT_EQ(m_utils.getDownloadPath(), cache + "download/");
    EXPECT_EQ(m_utils.getUncompressPath(), cache + "uncompress/");
    EXPECT_EQ(m_utils.getAssetsPath(), cache + "assets/");
    EXPECT_EQ(m_utils.getExternalFilesDir(), "");
    EXPECT_EQ(m_utils.getExternalStorageDirectory(), "");
    m_utils.setExternalFilesDir("/sdcard/Android/data/x/files");
    m_utils.setExternalStorageDirectory("/sdcard/");
    EXPECT_EQ(m_utils.getExternalFilesDir(), "/sdcard/Android/data/x/files/");
    EXPECT_EQ(m_utils.getExternalStorageDirectory(), "/sdcard/");
}

TEST_F(FileUtilsAdditionsTest, DeletePathRelaysToTheHookOrRemovesHere) {
    const std::string folder = m_cache.file("old");
    m_cache.write("old/inner/file.txt", std::string("x"));
    EXPECT_TRUE(m_utils.deletePath(folder));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The folder is gone by now, and deleting something that does not exist answers false.
    EXPECT_FALSE(m_utils.deletePath(folder));
    std::string asked;
    // Once a hook is set it receives the path and its answer becomes the result. The path does not
    // exist, so false alone would prove little; the recorded argument shows that the hook was
    // asked.
    m_utils.setDeletePathHook([&](const std::string& path) {
        asked = path;
        return false;
    });
    EXPECT_FALSE(m_utils.deletePath("/some/path"));
    EXPECT_EQ(asked, "/some/path");
}

TEST_F(FileUtilsAdditionsTest, CreateDirectoryKeepsTheUmask) {
    // Folders asked for with 0777 come out as 0777 without 027, that is 0750. The umask belongs to
    // the whole process, so it is put back before the ASSERT below can leave the test early.
    const mode_t previous = ::umask(027);
    const std::string folder = m_cache.file("made");
    EXPECT_TRUE(m_utils.createDirectory(folder));
    // A folder that already exists counts as success, whereas the next call fails because missing
    // parents are not created.
    EXPECT_TRUE(m_utils.createDirectory(folder));
    EXPECT_FALSE(m_utils.createDirectory(m_cache.file("no/such/parent")));
    ::umask(previous);
    struct stat info = {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(FileUtilsAdditionsTest, UncompressAssetsFromAFolderPackage) {
    for (const auto& [name, data] : kPackageFiles)
        m_package.write(name, data);
    m_utils.setPackagePath(m_package.path().string());
    EXPECT_FALSE(m_utils.isZipPackage());
    EXPECT_TRUE(m_utils.uncompressAssets());
    expectUnpacked();
}

TEST_F(FileUtilsAdditionsTest, ZipPackageIsReadAndUnpacked) {
    const std::string zip = m_package.file("game.apk");
    writeZip(zip, kPackageFiles);
    m_utils.setPackagePath(zip);
    ASSERT_TRUE(m_utils.isZipPackage());
    EXPECT_TRUE(m_utils.isFileExist("assets/map/x.png"));
    EXPECT_FALSE(m_utils.isFileExist("assets/map/y.png"));
    std::string text;
    EXPECT_TRUE(m_utils.readFile("assets/conf/word.txt", text));
    EXPECT_EQ(text, "words");
    // For an archive the resolved path stays relative to the package root, so the result is the
    // entry's name and not a path on disk.
    m_utils.setSearchPaths({"assets/"});
    EXPECT_EQ(m_utils.fullPathForFilename("sc/game.sc"), "assets/sc/game.sc");
    EXPECT_EQ(m_utils.getPackageEntries("assets/sc").size(), 1u);
    EXPECT_TRUE(m_utils.uncompressAssets());
    expectUnpacked();
}

// Unpacking keeps the files inside the folders "sc" and "proto" and the
// files "word.txt" and "version.ini", named as whole path components.
struct UnpackedNameCase {
    const char* name;
    bool unpacked;
};

class UnpackedAssetNameTest : public ::testing::TestWithParam<UnpackedNameCase> {};

TEST_P(UnpackedAssetNameTest, WholeComponentsDecide) {
    // The function is static and judges the name alone, so no package or cache is involved.
    EXPECT_EQ(engine::FileUtils::isUnpackedAssetName(GetParam().name), GetParam().unpacked)
        << GetParam().name;
}

// "assets/sc" is refused because its last component is the file's own name, and "sc" counts just
// as a folder. "version.ini.bak" and "badword.txt" contain an accepted file name without being
// equal to it.
INSTANTIATE_TEST_SUITE_P(
    Names, UnpackedAssetNameTest,
    ::testing::Values(
        UnpackedNameCase{"assets/sc/game.sc", true}, UnpackedNameCase{"assets/ui/sc/menu.lua", true},
        UnpackedNameCase{"assets/proto/rpc/x.proto", true}, UnpackedNameCase{"assets/conf/word.txt", true},
        UnpackedNameCase{"assets/version.ini", true}, UnpackedNameCase{"assets/misc/a.txt", false},
        UnpackedNameCase{"assets/basic/b.lua", false}, UnpackedNameCase{"assets/protocol/c.proto", false},
        UnpackedNameCase{"assets/conf/badword.txt", false}, UnpackedNameCase{"assets/version.ini.bak", false},
        UnpackedNameCase{"assets/sc", false}, UnpackedNameCase{"assets/map/x.png", false}));

// The cache has a plain file where a folder is needed, so the folder cannot be created and the
// whole call must report failure.
TEST_F(FileUtilsAdditionsTest, UncompressFailsWhenAFolderCannotBeMade) {
    m_package.write("assets/sc/game.sc", std::string("script"));
    m_utils.setPackagePath(m_package.path().string());
    // A file where the "assets" folder should go.
    m_cache.write("assets", std::string("in the way"));
    EXPECT_FALSE(m_utils.uncompressAssets());
}

} // namespace

namespace {

// Log lines of the engine while it lives.
class EngineLog {
public:
    // The hook keeps a pointer to this object, so the object must stay where it is while
    // installed. The destructor clears the hook and does not restore an earlier one, so two of
    // these must not overlap.
    EngineLog() {
        engine::setLogHook([this](const char* line) { m_text += line; });
    }
    ~EngineLog() { engine::setLogHook(nullptr); }
    bool has(const std::string& part) const { return m_text.find(part) != std::string::npos; }

private:
    std::string m_text;
};

TEST_F(FileUtilsAdditionsTest, ZipEntryNamesOfAnyLengthAreRead) {
    std::map<std::string, std::string> entries;
    // "assets/" has 7 characters, so taking 7 off makes the full entry name exactly the length in
    // the list. The values sit just around 1024 and go up towards the 65535 bytes that a zip name
    // field can express.
    for (size_t length : {1000u, 1023u, 1024u, 1025u, 4096u, 65000u})
        entries["assets/" + std::string(length - 7, 'n')] = "entry of " + std::to_string(length);
    const std::string zip = m_package.file("long.apk");
    writeZip(zip, entries);
    m_utils.setPackagePath(zip);
    ASSERT_TRUE(m_utils.isZipPackage());
    EXPECT_EQ(m_utils.getPackageEntries("assets/").size(), entries.size());
    for (const auto& [name, data] : entries) {
        std::string text;
        EXPECT_TRUE(m_utils.readFile(name, text)) << name.size();
        EXPECT_EQ(text, data);
    }
}

TEST_F(FileUtilsAdditionsTest, PackagesBeyondTheSizeLimitsAreRefused) {
    EngineLog log;
    const std::string zip = m_package.file("bomb.apk");
    // One byte above the limit. A run of zeros deflates to very little, so it is the unpacked size
    // that has to be checked, not that of the archive. One oversized entry refuses the whole
    // package, which is why the small script is not found either.
    writeZip(zip, {{"assets/sc/big.sc", std::string(engine::limits::kMaxFileBytes + 1, '\0')},
                   {"assets/sc/game.sc", "script"}});
    m_utils.setPackagePath(zip);
    EXPECT_FALSE(m_utils.isZipPackage());
    EXPECT_FALSE(m_utils.isFileExist("assets/sc/game.sc"));
    EXPECT_TRUE(log.has("refused the package " + zip + ": assets/sc/big.sc is larger than"));
    // At the limit the package opens.
    writeZip(zip, {{"assets/sc/big.sc", std::string(1024, '\0')}, {"assets/sc/game.sc", "script"}});
    // The path is the same but its contents are new, so the package must be read again and the
    // earlier refusal not remembered.
    m_utils.setPackagePath(zip);
    EXPECT_TRUE(m_utils.isZipPackage());
}

TEST_F(FileUtilsAdditionsTest, TheVersionFileIsInstalledOnlyAfterEveryOtherFile) {
    // "version.ini" sorts before "word.txt", whose destination cannot be written.
    m_package.write("assets/sc/game.sc", std::string("script"));
    m_package.write("assets/version.ini", std::string("v=3"));
    m_package.write("assets/word.txt", std::string("words"));
    m_utils.setPackagePath(m_package.path().string());
    // A folder in the place of "word.txt" makes that one file impossible to write. Installed in
    // name order, "version.ini" would already be there when the failure came, and the cache would
    // look up to date while a file was missing.
    std::filesystem::create_directories(m_cache.path() / "assets" / "word.txt");
    EXPECT_FALSE(m_utils.uncompressAssets());
    EXPECT_EQ(readText(m_cache.file("assets/sc/game.sc")), "script");
    EXPECT_FALSE(std::filesystem::exists(m_cache.file("assets/version.ini")));
    // Removing the obstacle lets the second run finish, so a failed unpack can simply be repeated
    // over what the first run left.
    std::filesystem::remove(m_cache.path() / "assets" / "word.txt");
    EXPECT_TRUE(m_utils.uncompressAssets());
    EXPECT_EQ(readText(m_cache.file("assets/version.ini")), "v=3");
}

TEST_F(FileUtilsAdditionsTest, UnpackRefusesEntriesThatLeaveTheCache) {
    EngineLog log;
    const std::string zip = m_package.file("escape.apk");
    // The name contains a whole "sc" component and so passes the name rule, but its three steps up
    // lead from "assets/sc" to the folder above the cache. The check has to look at where the path
    // ends.
    writeZip(zip, {{"assets/sc/../../../escaped_sc.txt", "outside"}, {"assets/sc/game.sc", "script"}});
    m_utils.setPackagePath(zip);
    // A refused entry is logged and skipped without making the call fail, and the other entry is
    // still unpacked.
    EXPECT_TRUE(m_utils.uncompressAssets());
    EXPECT_EQ(readText(m_cache.file("assets/sc/game.sc")), "script");
    EXPECT_FALSE(std::filesystem::exists(m_cache.path().parent_path() / "escaped_sc.txt"));
    EXPECT_TRUE(log.has("refused the package entry assets/sc/../../../escaped_sc.txt"));
}

} // namespace
