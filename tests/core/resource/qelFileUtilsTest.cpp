/*
 * Checks file access from the engine's file utilities down to the resource pack, with a small
 * package folder built for each test. A name is resolved through the search paths, read from disk
 * or else from the pack, and unscrambled if it carries the marker. The utilities and the pack pool
 * are shared instances, so the fixture sets them up in a fixed order and purges both afterwards.
 * Log output is collected, because which failure lines appear is part of what is tested. Streams
 * and the xml Lua module are run over the same setup.
 */
#include "src/core/resource/qelFileUtils.h"

#include "src/core/resource/DataInputStream.h"
#include "src/core/resource/FileInputStream.h"
#include "src/core/resource/LuaXml.h"
#include "src/core/resource/ZRNEncodeXML.h"
#include "src/core/resource/qelEncrypt.h"
#include "src/core/resource/qelPackResPool.h"
#include "tests/core/resource/PackBuilder.h"
#include "tests/core/resource/TempDir.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

std::vector<unsigned char> scrambled(const std::string& content) {
    std::vector<unsigned char> bytes(content.begin(), content.end());
    qelEncryptMemory(bytes.data(), bytes.size(), kQelFileKey, kQelFileKeyLength);
    bytes.insert(bytes.end(), kQelFileMarker, kQelFileMarker + kQelFileMarkerLength);
    return bytes;
}

// A package folder with an "assets" folder, the system's file utilities
// installed over it, and a resource pack rooted at the package's assets.
class qelFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier hook is kept so that TearDown can put it back.
        m_previousHook = engine::setLogHook([this](const char* text) { m_log += text; });
        m_package.write("assets/disk.txt", std::string("on disk"));
        m_package.write("assets/secret.txt", scrambled("hidden text"));
        m_package.write("assets/tiny.bin", scrambled("Q"));
        // This entry is scrambled inside the pack, so reading it has to find the entry first and
        // unscramble it afterwards.
        const std::vector<unsigned char> secret = scrambled("packed secret");
        const std::vector<unsigned char> pack =
            PackBuilder()
                .add("map/only.png", "from the pack")
                .add("conf/packed.txt", std::string(secret.begin(), secret.end()))
                .add("sc/data.xml", "<d k=\"1\">pack</d>")
                .build();
        m_package.write("assets/qelPackResPool.bin", pack);
        m_utils = qelFileUtils::install();
        m_utils->setPackagePath(m_package.path().string());
        m_utils->setSearchPaths({"assets/"});
        // The pack's own path is resolved through the utilities, so the package path and the
        // search paths have to be set before this. The second argument is the root that pack names
        // are relative to: map/only.png stands for assets/map/only.png.
        qelPackResPool::shared()->initWithFile(m_utils->fullPathForFilename("qelPackResPool.bin").c_str(),
                                               (m_package.path() / "assets").c_str());
    }
    // The hook goes last, so lines logged while purging still land in m_log, which outlives this
    // call. m_utils must not be used once the utilities are purged.
    void TearDown() override {
        engine::FileUtils::purgeFileUtils();
        qelPackResPool::purge();
        engine::setLogHook(m_previousHook);
    }

    // The file's bytes as read through the utilities, or "<none>".
    std::string read(const std::string& name) {
        // The size starts at 99, so the zero expected after a failure has to come from the call.
        unsigned long size = 99;
        const std::string full = m_utils->fullPathForFilename(name);
        unsigned char* data = m_utils->getFileData(full.c_str(), "rb", &size);
        if (!data) {
            EXPECT_EQ(size, 0u) << name;
            return "<none>";
        }
        std::string text(reinterpret_cast<char*>(data), size);
        // One byte past the reported size has to be a zero, whether the data came from disk or
        // from the pack.
        EXPECT_EQ(data[size], 0) << name;
        delete[] data;
        return text;
    }

    TempDir m_package;
    qelFileUtils* m_utils = nullptr;
    std::string m_log;
    engine::LogHook m_previousHook;
};

TEST_F(qelFileUtilsTest, InstallReplacesTheEngineInstance) {
    EXPECT_EQ(engine::FileUtils::sharedFileUtils(), m_utils);
    // A second install hands back the instance already in place, so its paths are kept.
    EXPECT_EQ(qelFileUtils::install(), m_utils);
    EXPECT_TRUE(qelPackResPool::shared()->isOpen());
}

TEST_F(qelFileUtilsTest, ReadsFromDiskAndPackAndUnscrambles) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"disk.txt", "on disk"},           {"secret.txt", "hidden text"},        {"tiny.bin", "Q"},
        {"map/only.png", "from the pack"}, {"conf/packed.txt", "packed secret"}, {"nowhere.txt", "<none>"},
    };
    // The cases cover plain and scrambled files from both sources, the shortest scrambled file,
    // and a name found nowhere.
    for (const auto& c : cases)
        EXPECT_EQ(read(c.name), c.expected) << c.name;
}

TEST_F(qelFileUtilsTest, PackOnlyFileExistsAndResolvesUnderThePackage) {
    // No such file is on disk, so the answer comes from the pack. The name next to it shows that
    // an existing root folder alone is not enough.
    EXPECT_TRUE(m_utils->isFileExist("assets/map/only.png"));
    EXPECT_FALSE(m_utils->isFileExist("assets/map/other.png"));
    EXPECT_FALSE(m_utils->isFileExist(""));
    EXPECT_EQ(m_utils->fullPathForFilename("map/only.png"),
              (m_package.path() / "assets/map/only.png").string());
    // The pack answers by the name as given too, with or without the root.
    unsigned long size = 0;
    // The name is passed without resolving it first, unlike in read.
    unsigned char* data = m_utils->getFileData("map/only.png", "rb", &size);
    ASSERT_NE(data, nullptr);
    // The length of "from the pack".
    EXPECT_EQ(size, 13u);
    delete[] data;
    data = m_utils->getFileData("assets/map/only.png", "rb", &size);
    ASSERT_NE(data, nullptr);
    delete[] data;
}

TEST_F(qelFileUtilsTest, PackReadSucceedsAfterTheEnginesOwnFailureLine) {
    // Setting up the fixture may have logged already, so the text is cleared to judge this read
    // alone.
    m_log.clear();
    EXPECT_EQ(read("map/only.png"), "from the pack");
    // The disk is tried first, and its failure leaves a line although the pack then delivers the
    // data. The line with the error prefix must be absent, since the read as a whole succeeded.
    EXPECT_NE(m_log.find("Get data from file("), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("error: Get data"), std::string::npos) << m_log;
}

TEST_F(qelFileUtilsTest, FileFoundNowhereIsReported) {
    m_log.clear();
    EXPECT_EQ(read("nowhere.txt"), "<none>");
    // The message shows the bare name, so a name that can not be resolved is passed on as it was
    // given.
    EXPECT_NE(m_log.find("error: Get data from file(nowhere.txt) failed!"), std::string::npos) << m_log;
}

TEST_F(qelFileUtilsTest, FileInputStreamReadsThroughTheUtilities) {
    DataInputStream pack(new FileInputStream("map/only.png"), true);
    EXPECT_EQ(pack.available(), 13);
    EXPECT_EQ(pack.read(), 'f');
    DataInputStream secret(new FileInputStream("secret.txt"), true);
    // The stream sees the eleven bytes of "hidden text", without the marker.
    EXPECT_EQ(secret.available(), 11);
    FileInputStream missing("missing.bin");
    // A stream over a missing file can still be used: reads answer -1, while available and skip
    // answer 0.
    EXPECT_FALSE(missing.hasData());
    EXPECT_EQ(missing.read(), -1);
    unsigned char buffer[4];
    EXPECT_EQ(missing.read(buffer, 0, 4), -1);
    EXPECT_EQ(missing.available(), 0);
    EXPECT_EQ(missing.skip(5), 0);
}

TEST_F(qelFileUtilsTest, XmlLoadFollowsTheSearchPathsAndThePack) {
    unsigned char* text = nullptr;
    size_t length = 0;
    ZRNEncodeXML::Encode(&text, "<s v=\"2\">scrambled</s>", &length);
    // The file is written with the encoder's marker and scrambling, which differ from the
    // whole-file scrambling used for secret.txt.
    m_package.write("assets/set.xml", std::vector<unsigned char>(text, text + length));
    delete[] text;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_requiref(L, "xml", luaopen_xml, 1);
    lua_pop(L, 1);
    // The first name is found on disk through the search path, the second exists in the pack
    // alone. Tag, attribute and text of both are joined: s, 2, scrambled, then d, 1, pack.
    ASSERT_EQ(luaL_dostring(L, "local a = xml.load('set.xml') local b = xml.load('sc/data.xml') "
                               "return a[0] .. a.v .. a[1] .. b[0] .. b.k .. b[1]"),
              0);
    // The string belongs to the Lua state, so it is compared before the state is closed.
    EXPECT_STREQ(lua_tostring(L, -1), "s2scrambledd1pack");
    lua_close(L);
    luaclose_xml();
}

} // namespace

namespace {

// A pack file ends with its last entry's bytes; when that entry is itself
// a scrambled file, the pack must still be read raw.
TEST_F(qelFileUtilsTest, PackEndingWithAScrambledEntryOpensIntact) {
    // The marker of this entry becomes the last bytes of the pack file, so the pack as a whole
    // looks like a scrambled file. Unscrambling it on opening would ruin the count and the
    // records.
    const std::vector<unsigned char> secret = scrambled("last entry");
    const std::vector<unsigned char> pack =
        PackBuilder().add("z.txt", std::string(secret.begin(), secret.end())).build();
    const std::string path = m_package.write("assets/second.bin", pack);
    // The shared pool switches from the fixture's pack to this one, which the count of 1 confirms.
    qelPackResPool::shared()->initWithFile(path.c_str(), (m_package.path() / "assets").c_str());
    EXPECT_EQ(qelPackResPool::shared()->getFileCount(), 1);
    // The entry itself is still unscrambled when it is read by name.
    EXPECT_EQ(read("z.txt"), "last entry");
}

} // namespace
