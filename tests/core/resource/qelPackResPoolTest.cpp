#include "src/core/resource/qelPackResPool.h"

#include "src/core/resource/ByteArrayInputStream.h"
#include "tests/core/resource/PackBuilder.h"
#include "tests/core/resource/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class qelPackResPoolTest : public ::testing::Test {
protected:
    void TearDown() override { qelPackResPool::purge(); }

    qelPackResPool* pool() { return qelPackResPool::shared(); }

    // True means that the table was accepted, not that its records are sound; a damaged record
    // shows up later, in read().
    bool open(const std::vector<unsigned char>& bytes, const char* root = "assets") {
        return pool()->initWithStream(
            new ByteArrayInputStream(bytes.data(), 0, static_cast<int>(bytes.size())), root);
    }

    std::string read(const char* name) {
        // Starting at 99 proves that a failed lookup sets the size to 0 itself.
        size_t size = 99;
        unsigned char* data = pool()->getFileData(name, &size);
        if (!data) {
            EXPECT_EQ(size, 0u) << name;
            return "<none>";
        }
        std::string text(reinterpret_cast<char*>(data), size);
        // The buffer holds one byte more than the reported size, a zero, so that text can be used
        // as a C string. The caller owns the buffer and frees it with delete[].
        EXPECT_EQ(data[size], 0) << name;
        delete[] data;
        return text;
    }
};

TEST_F(qelPackResPoolTest, NoPackAndEmptyPackFindNothing) {
    EXPECT_FALSE(pool()->isFileExist("a.txt"));
    EXPECT_EQ(read("a.txt"), "<none>");
    ASSERT_TRUE(open(PackBuilder().build()));
    EXPECT_TRUE(pool()->isOpen());
    EXPECT_EQ(pool()->getFileCount(), 0);
    EXPECT_FALSE(pool()->isFileExist("a.txt"));
    EXPECT_EQ(pool()->getFileInfoByIndex(0), nullptr);
}

// "ab.png" and "ba.png" consist of the same bytes, so a key that merely adds them up is equal for
// both and the name itself has to decide. With both orders tried, a search that stops at the first
// equal key fails in one of them.
TEST_F(qelPackResPoolTest, AnagramsAreFoundWhicheverWayTheirRunIsOrdered) {
    for (const bool abFirst : {true, false}) {
        PackBuilder builder;
        builder.add("zz/other.png", "O");
        if (abFirst)
            builder.add("ab.png", "AB").add("ba.png", "BA");
        else
            builder.add("ba.png", "BA").add("ab.png", "AB");
        builder.add("bb.png", "BB").add("a.png", "A");
        ASSERT_TRUE(open(builder.build()));
        EXPECT_EQ(read("ab.png"), "AB") << abFirst;
        EXPECT_EQ(read("ba.png"), "BA") << abFirst;
        EXPECT_EQ(read("bb.png"), "BB") << abFirst;
        EXPECT_EQ(read("a.png"), "A") << abFirst;
        EXPECT_EQ(read("b.png"), "<none>") << abFirst;
        EXPECT_EQ(read("zz/other.png"), "O") << abFirst;
    }
}

TEST_F(qelPackResPoolTest, NamesWithAndWithoutTheRootFindTheSameEntry) {
    ASSERT_TRUE(open(PackBuilder().add("map/x.png", "pixels").build(), "/pkg/assets"));
    EXPECT_EQ(read("/pkg/assets/map/x.png"), "pixels");
    EXPECT_EQ(read("map/x.png"), "pixels");
    EXPECT_EQ(pool()->convertToRelativeName("/pkg/assets/map/x.png"), "map/x.png");
    EXPECT_EQ(pool()->convertToRelativeName("other/map/x.png"), "other/map/x.png");
    EXPECT_EQ(pool()->convertToRelativeName(nullptr), "");
    // "assets" is just the tail of the root "/pkg/assets"; a partial root is not stripped.
    EXPECT_EQ(pool()->getFileInfoByFileName("assets/map/x.png"), nullptr);
}

TEST_F(qelPackResPoolTest, EveryEntryOfALargePackIsFound) {
    // The fixed seed gives the same names in each run. Only 7 * 1000 names are possible, so
    // repeats are skipped to keep the expected count equal to the entries added.
    std::mt19937 random(3);
    PackBuilder builder;
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        std::string name =
            "dir" + std::to_string(random() % 7) + "/f" + std::to_string(random() % 1000) + ".png";
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
        builder.add(name, "data:" + name);
    }
    ASSERT_TRUE(open(builder.build()));
    EXPECT_EQ(pool()->getFileCount(), static_cast<int>(names.size()));
    for (const auto& name : names)
        EXPECT_EQ(read(name.c_str()), "data:" + name);
    for (int i = 0; i < pool()->getFileCount(); ++i)
        ASSERT_NE(pool()->getFileInfoByIndex(i), nullptr);
    EXPECT_EQ(pool()->getFileInfoByIndex(-1), nullptr);
    EXPECT_EQ(pool()->getFileInfoByIndex(pool()->getFileCount()), nullptr);
}

// The table comes from a file: offsets and lengths outside the pack must
// not be followed.
TEST_F(qelPackResPoolTest, RecordsPointingOutsideThePackAreNotFollowed) {
    const std::vector<unsigned char> good = PackBuilder().add("a.txt", "hello").build();
    // Overwrites one four-byte field of a copy, lowest byte first, after the leading four-byte
    // count. Field 1 covers bytes 8 to 11, and 1000 is stored there as E8 03 00 00.
    auto patch = [&](size_t field, uint32_t value) {
        std::vector<unsigned char> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes.at(4 + field * 4 + i) = static_cast<unsigned char>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"name offset past the end", patch(1, 1000)},
        {"negative name offset", patch(1, 0xFFFFFFF0u)},
        {"name length past the end", patch(2, 0x7FFFFFFF)},
        {"data offset past the end", patch(3, 1000)},
        {"negative data length", patch(4, 0xFFFFFFFFu)},
        {"data length past the end", patch(4, 0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(open(c.bytes)) << c.name;
        EXPECT_EQ(read("a.txt"), "<none>") << c.name;
    }
}

TEST_F(qelPackResPoolTest, TableThatDoesNotFitKeepsTheOpenPack) {
    ASSERT_TRUE(open(PackBuilder().add("keep.txt", "k").build()));
    std::vector<unsigned char> tooMany;
    // The count asks for 3 records but 36 bytes follow it; with five or more four-byte fields to a
    // record, 60 would be needed.
    PackBuilder::appendBE32(tooMany, 3);
    tooMany.resize(40);
    std::vector<unsigned char> negative;
    PackBuilder::appendBE32(negative, 0x80000000u);
    const std::vector<std::vector<unsigned char>> cases = {tooMany, negative, {0, 0}, {}};
    for (const auto& bytes : cases)
        EXPECT_FALSE(open(bytes));
    EXPECT_EQ(read("keep.txt"), "k");
}

TEST_F(qelPackResPoolTest, InitWithFileReplacesThePackOrKeepsItWhenMissing) {
    TempDir dir;
    const std::string first = dir.write("first.bin", PackBuilder().add("one.txt", "1").build());
    const std::string second = dir.write("second.bin", PackBuilder().add("two.txt", "2").build());
    pool()->initWithFile(first.c_str(), dir.path().c_str());
    EXPECT_EQ(read("one.txt"), "1");
    EXPECT_EQ(read((dir.path() / "one.txt").c_str()), "1");
    // A missing file must leave both the entries and the root of the open pack in use.
    pool()->initWithFile(dir.file("missing.bin").c_str(), "x");
    EXPECT_EQ(read("one.txt"), "1");
    pool()->initWithFile(second.c_str(), "");
    EXPECT_EQ(read("one.txt"), "<none>");
    EXPECT_EQ(read("two.txt"), "2");
}

} // namespace
