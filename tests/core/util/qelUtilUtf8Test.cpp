/*
 * Checks how utf8ToUnicode turns UTF-8 bytes into 16-bit units, what it puts in place of broken
 * input, and that it keeps to both given sizes. The decode helper offers a buffer prefilled with a
 * marker and cuts it to the returned count, so the cases compare just what the function claims to
 * have written.
 */
#include "src/core/util/qelUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint16_t> decode(const std::string& bytes, int outSize = 64) {
    // A unit that is counted but not written would show up as 0xAAAA.
    std::vector<std::uint16_t> out(outSize, 0xAAAA);
    int count = qelUtil::utf8ToUnicode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()), out.data(), outSize);
    out.resize(count);
    return out;
}

using Units = std::vector<std::uint16_t>;

} // namespace

TEST(qelUtilUtf8, DecodesToUtf16Units) {
    struct Case {
        const char* name;
        // A std::string with a length, since some cases contain zero bytes.
        std::string bytes;
        Units units;
    };
    // E4 B8 AD carries the bits 4, 38 and 2D (hex), which join to 4E2D. A character of four bytes
    // does not fit one unit and becomes FFFD, not a surrogate pair. A broken or cut-off sequence
    // gives one '?', even when two bytes of it are present. Some literals are split because a hex
    // escape would otherwise swallow the letter after it.
    const Case cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"leading byte-order mark",
         "\xEF\xBB\xBF"
         "A",
         {'A'}},
        {"later byte-order mark is kept", "A\xEF\xBB\xBF", {'A', 0xFEFF}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}},
        {"four bytes fold to one unit",
         "\xF0\x9F\x98\x80"
         "a",
         {0xFFFD, 'a'}},
        {"stray continuation byte",
         "\x80"
         "a",
         {'?', 'a'}},
        {"bad lead byte",
         "\xFF"
         "a",
         {'?', 'a'}},
        {"cut off at the end", "a\xE4\xB8", {'a', '?'}},
        {"stops at a zero byte", std::string("ab\0cd", 5), {'a', 'b'}},
        {"zero byte inside a character", std::string("\xE4\0\x80", 3), {'?'}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.bytes), c.units) << c.name;
}

TEST(qelUtilUtf8, NeverWritesPastTheOutput) {
    std::vector<std::uint16_t> out(4, 0xAAAA);
    const unsigned char text[] = "abcdef";
    EXPECT_EQ(qelUtil::utf8ToUnicode(text, 6, out.data(), 2), 2);
    // Room for 2 units was announced, so the third must still hold the marker although the vector
    // is larger.
    EXPECT_EQ(out[2], 0xAAAA);
    EXPECT_EQ(qelUtil::utf8ToUnicode(text, 3, out.data(), 4), 3) << "the byte count bounds the input";
}

TEST(qelUtilUtf8, NullArgumentsAndZeroCountsGiveNothing) {
    std::uint16_t out[4];
    const unsigned char text[] = "a";
    // One argument is spoilt at a time, so each guard is tested by itself.
    EXPECT_EQ(qelUtil::utf8ToUnicode(nullptr, 1, out, 4), 0);
    EXPECT_EQ(qelUtil::utf8ToUnicode(text, 1, nullptr, 4), 0);
    EXPECT_EQ(qelUtil::utf8ToUnicode(text, 0, out, 4), 0);
    EXPECT_EQ(qelUtil::utf8ToUnicode(text, 1, out, 0), 0);
}
