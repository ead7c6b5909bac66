/*
 * Checks the library's C++ helpers directly, without a Lua state: names, character ranges, text
 * width, splitting, ticks and file lookup. Most checks are tables of inputs with the expected
 * answer, chosen at the edges of a rule. The tick test replaces the process-wide clock and has to
 * put it back.
 */
#include "src/core/system/lua_system.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

TEST(lua_systemNickName, AcceptsCjkLettersAndDigitsOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The first literal is split in two because a hex escape takes in all hex digits that follow:
    // "\x87Abc09" would be read as one oversized escape. The rejected rows cover blanks,
    // punctuation, accented letters and the empty name.
    const Case cases[] = {
        {"\xE5\x88\x98\xE5\xA4\x87"
         "Abc09",
         true},                             // two CJK characters, letters and digits
        {"\xED\x95\x9C\xEA\xB8\x80", true}, // Hangul syllables
        {"Zz", true},
        {"Liu Bei", false},
        {"liu_bei", false},
        {"Caf\xC3\xA9", false},      // accented Latin letter
        {"\xEF\xBC\x81", false},     // full-width exclamation mark
        {"\xF0\x9F\x98\x80", false}, // outside the 16-bit range
        {"\xEF\xBB\xBF", false},     // only a byte-order mark
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua_system::checkNickName(c.name), c.valid) << c.name;
    EXPECT_FALSE(lua_system::checkNickName(nullptr));
}

TEST(lua_systemCjk, RangeBoundaries) {
    struct Case {
        std::uint16_t unit;
        bool cjk;
    };
    // The rows sit on both sides of the range edges: 2E80 to 2FDF, 2FF0 to 9FBF, AC00 to D7AF,
    // F900 to FAFF and FE30 to FE4F, ends included.
    const Case cases[] = {
        {0x2E7F, false}, {0x2E80, true}, {0x2FDF, true},  {0x2FE0, false}, {0x2FEF, false},
        {0x2FF0, true},  {0x4E2D, true}, {0x9FBF, true},  {0x9FC0, false}, {0xABFF, false},
        {0xAC00, true},  {0xD7AF, true}, {0xD7B0, false}, {0xF900, true},  {0xFAFF, true},
        {0xFB00, false}, {0xFE30, true}, {0xFE4F, true},  {0xFE50, false}, {'A', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua_system::isCJK(c.unit), c.cjk) << std::hex << c.unit;
}

TEST(lua_systemWidth, CountsCjkTwice) {
    const char* text = "\xE4\xB8\xAD\xE6\x96\x87"
                       "abc";
    // Two CJK characters count 2 each and three letters 1 each, so the width is 7, while the
    // length in units is 5.
    EXPECT_EQ(lua_system::getUtf8DisplayWidth(text), 7);
    EXPECT_EQ(lua_system::getUtf8WordLength(text), 5);
    EXPECT_EQ(lua_system::getUtf8DisplayWidth(""), 0);
    EXPECT_EQ(lua_system::getUtf8WordLength("\xF0\x9F\x98\x80"), 2) << "a surrogate pair is two units";
    EXPECT_EQ(lua_system::getUtf8DisplayWidth(nullptr), 0);
}

TEST(lua_systemSplit, CutsAtRunsOfSeparators) {
    char text[] = "  a, b,,c ";
    std::vector<char*> pieces;
    // The second argument is a set of characters, not one separator string: "b,,c" is cut although
    // it does not contain ", ". Leading, trailing and doubled separators give no empty pieces.
    lua_system::spliteString(text, ", ", pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[0], "a");
    EXPECT_STREQ(pieces[1], "b");
    EXPECT_STREQ(pieces[2], "c");
    char empty[] = ",,";
    // Cleared so that the check below concerns this call alone.
    pieces.clear();
    lua_system::spliteString(empty, ",", pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST(lua_systemTicks, WrapEvery2To20Seconds) {
    engine::ManualClock clock;
    engine::Clock::setCurrent(&clock);
    clock.setWallBase(12.0 * 1000.0);
    // 12 s plus 345 ms gives 12345.
    clock.set(0.345);
    EXPECT_EQ(lua_system::getTicketCount(), 12345);
    // The seconds wrap at 2^20, so this base counts as 0 and only the 7 ms remain.
    clock.setWallBase(static_cast<double>(1LL << 20) * 1000.0);
    clock.set(0.007);
    EXPECT_EQ(lua_system::getTicketCount(), 7);
    // The last second before the wrap gives the largest value, 1048575 * 1000 + 999 = 1048575999,
    // which still fits a 32-bit int. The 999.5 ms are cut to 999, not rounded up.
    clock.setWallBase(static_cast<double>((1LL << 20) - 1) * 1000.0);
    clock.set(0.9995);
    EXPECT_EQ(lua_system::getTicketCount(), ((1 << 20) - 1) * 1000 + 999);
    // The clock is a local object, so the global pointer to it must be dropped before the test
    // returns.
    engine::Clock::setCurrent(nullptr);
}

TEST(lua_systemFiles, PathFileExistOpensTheFullPath) {
    std::string path = ::testing::TempDir() + "lua_system_exists.bin";
    // A file left by an earlier run would spoil the first check.
    std::remove(path.c_str());
    EXPECT_FALSE(lua_system::pathFileExist(path.c_str()));
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(lua_system::pathFileExist(path.c_str()));
    EXPECT_FALSE(lua_system::pathFileExist(nullptr));
    std::remove(path.c_str());
}

TEST(lua_systemCpu, ClockIsNotNegative) {
    EXPECT_GE(lua_system::getCpuClock(), 0.0f);
}
