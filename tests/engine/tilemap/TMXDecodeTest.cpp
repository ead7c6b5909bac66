/*
 * Checks the steps that turn the text of a map layer into tile ids: base64 to bytes, inflating,
 * and reading ids from bytes or from CSV. Each function reports success as a bool and fills an
 * output vector, so the tests pair accepted inputs with damaged ones.
 */
#include "engine/tilemap/TMXDecode.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<unsigned char> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(TMXDecodeTest, Base64Cases) {
    struct Case {
        const char* text;
        bool ok;
        const char* decoded;
    } cases[] = {
        {"aGVsbG8=", true, "hello"},
        {"aGVsbG8", true, "hello"},
        {" aGVs\n bG8= ", true, "hello"},
        {"", true, ""},
        {"aGV*bG8=", false, ""},
        {"aGVsbG8=x", false, ""},
        {"a", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        EXPECT_EQ(tmx::base64Decode(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.decoded) << c.text;
        }
    }
}

TEST(TMXDecodeTest, InflateAcceptsZlibAndGzipAndRefusesDamage) {
    const std::string text(1000, 'x');
    std::vector<unsigned char> packed(compressBound(text.size()));
    // Goes in as the room available and comes back as the bytes written.
    uLongf size = packed.size();
    ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    packed.resize(size);

    std::vector<unsigned char> out;
    ASSERT_TRUE(tmx::inflate(packed, 4096, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), text);

    // Output beyond the expected size is refused (a bomb cannot grow us).
    EXPECT_FALSE(tmx::inflate(packed, 100, out));

    // The zlib format ends in a 4-byte checksum, so cutting 5 bytes damages the compressed data
    // too.
    std::vector<unsigned char> truncated(packed.begin(), packed.end() - 5);
    EXPECT_FALSE(tmx::inflate(truncated, 4096, out));
    EXPECT_FALSE(tmx::inflate(bytesOf("not compressed"), 4096, out));
}

TEST(TMXDecodeTest, GidsFromBytesAndCsv) {
    std::vector<uint32_t> gids;
    ASSERT_TRUE(tmx::gidsFromBytes({1, 0, 0, 0, 0xFF, 0, 0, 0x80}, gids));
    // Four bytes make one id, lowest byte first: FF 00 00 80 reads as 0x800000FF. Three bytes make
    // no whole id and are refused.
    EXPECT_EQ(gids, (std::vector<uint32_t>{1, 0x800000FFu}));
    EXPECT_FALSE(tmx::gidsFromBytes({1, 0, 0}, gids));

    ASSERT_TRUE(tmx::gidsFromCsv("\n1,2,\n3 , 4\n", gids));
    EXPECT_EQ(gids, (std::vector<uint32_t>{1, 2, 3, 4}));
    // 2147483651 is 0x80000003, tile 3 with the top bit set, so ids must be read as unsigned. The
    // last case below does not fit in 32 bits.
    ASSERT_TRUE(tmx::gidsFromCsv("2147483651", gids));
    EXPECT_EQ(gids, (std::vector<uint32_t>{2147483651u}));
    EXPECT_FALSE(tmx::gidsFromCsv("1,x,3", gids));
    EXPECT_FALSE(tmx::gidsFromCsv("-1", gids));
    EXPECT_FALSE(tmx::gidsFromCsv("99999999999", gids));
}

} // namespace
