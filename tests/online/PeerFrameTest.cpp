/*
 * Checks the framing used between peers: a begin marker, eight hexadecimal length digits, the data
 * and an end marker. One table drives the parser through accepted and refused frames, and the
 * second test builds frames and feeds them back to the parser. The fixed parts add up to 5 + 8 + 7
 * = 20 bytes, so no valid frame is shorter.
 */
#include "src/online/peer/ZRN_P2P.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(PeerFrameTest, FramesParseOrAreRefusedLeavingTheOutputUnchanged) {
    struct Case {
        const char* name;
        std::string frame;
        int result;
        std::string data;
    };
    // The length counts data bytes only, and bytes after the end marker are ignored. The last case
    // has 0x10 = 16 data bytes for a 16-byte buffer and is refused, because the terminating zero
    // needs a seventeenth.
    const std::vector<Case> cases = {
        {"three characters", "ZRNGO00000003abcZRNOVER", 1, "abc"},
        {"upper-case length digits", "ZRNGO0000000Aabcdefghij" + std::string("ZRNOVER"), 1, "abcdefghij"},
        {"trailing bytes after the frame", "ZRNGO00000001xZRNOVERmore", 1, "x"},
        {"zero length", "ZRNGO00000000ZRNOVER", 0, ""},
        {"end marker misspelt", "ZRNGO00000003abcZRNOVEX", 0, ""},
        {"begin marker misspelt", "ZRNG!00000003abcZRNOVER", 0, ""},
        {"too short", "ZRNGO00000000ZRNOVE", 0, ""},
        {"length beyond the frame", "ZRNGO00000010abcZRNOVER", 0, ""},
        {"length of 2^31", "ZRNGO80000000abcZRNOVER", 0, ""},
        {"length not hexadecimal", "ZRNGO0000000gabcZRNOVER", 0, ""},
        {"data larger than the output", "ZRNGO00000010" + std::string(16, 'd') + "ZRNOVER", 0, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        out[sizeof out - 1] = '\0';
        const std::string before(out);
        EXPECT_EQ(ZRN_P2P::_AnalyzeData(c.frame.data(), c.frame.size(), out, sizeof out), c.result) << c.name;
        EXPECT_EQ(std::string(out), c.result == 1 ? c.data : before) << c.name;
    }
    char out[4];
    // A length of 20 passes the minimum, so the null pointer has to be what causes the refusal.
    EXPECT_EQ(ZRN_P2P::_AnalyzeData(nullptr, 20, out, sizeof out), 0);
    EXPECT_EQ(ZRN_P2P::_AnalyzeData("ZRNGO00000001xZRNOVER", 21, nullptr, 4), 0);
}

TEST(PeerFrameTest, ABuiltFrameHasTheMarkersAndTheLowerCaseLengthAndParsesBack) {
    EXPECT_EQ(ZRN_P2P::BuildFrame("abc", 3), "ZRNGO00000003abcZRNOVER");
    // 300 is 0x12c, which gives the digits 0000012c.
    const std::string data(300, 'z');
    const std::string frame = ZRN_P2P::BuildFrame(data.data(), data.size());
    EXPECT_EQ(frame.substr(0, 13), "ZRNGO0000012c");
    std::vector<char> out(301);
    ASSERT_EQ(ZRN_P2P::_AnalyzeData(frame.data(), frame.size(), out.data(), out.size()), 1);
    EXPECT_EQ(std::string(out.data()), data);
    ZRN_P2P peer;
    EXPECT_EQ(peer._SendData("abc", 3), 0);
    EXPECT_EQ(g_nZRN_BeginSize + g_nZRN_DataSize + g_nZRN_EndSize, 20);
}
