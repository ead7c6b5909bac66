/*
 * Checks the scrambled XML form: the marker ZRN# followed by the changed text. Encode allocates a
 * buffer that the caller releases with delete[], and Decode works in place on such a buffer, using
 * the marker to decide whether to touch it.
 */
#include "src/core/resource/ZRNEncodeXML.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ZRNEncodeXMLTest, EncodeThenDecodeGivesTheTextAndZeros) {
    unsigned char* buffer = nullptr;
    size_t length = 0;
    ZRNEncodeXML::Encode(&buffer, "<a>1</a>", &length);
    ASSERT_NE(buffer, nullptr);
    // Four marker bytes and eight text bytes.
    ASSERT_EQ(length, 12u);
    EXPECT_EQ(std::memcmp(buffer, "ZRN#", 4), 0);
    EXPECT_NE(std::memcmp(buffer + 4, "<a>1</a>", 8), 0);
    EXPECT_TRUE(ZRNEncodeXML::Decode(buffer, length));
    // Decoding moves the text to the front and fills the four bytes gained with zeros, so the
    // buffer length stays 12 and the text is terminated.
    EXPECT_EQ(std::memcmp(buffer, "<a>1</a>\0\0\0\0", 12), 0);
    delete[] buffer;
}

TEST(ZRNEncodeXMLTest, EmptyAndNullTexts) {
    unsigned char* buffer = nullptr;
    size_t length = 0;
    ZRNEncodeXML::Encode(&buffer, "", &length);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(buffer, "ZRN#", 4), 0);
    EXPECT_TRUE(ZRNEncodeXML::Decode(buffer, length));
    EXPECT_EQ(std::memcmp(buffer, "\0\0\0\0", 4), 0);
    delete[] buffer;
    // buffer still holds the released address here, so the null check shows that Encode overwrites
    // it for a null text.
    ZRNEncodeXML::Encode(&buffer, nullptr, &length);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(ZRNEncodeXMLTest, DecodeLeavesOtherBuffersAlone) {
    // These miss the marker by content, by being too short, by being empty and by letter case.
    const std::vector<std::string> cases = {"<plain/>", "ZRN", "", "zrn#abc"};
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes(c.begin(), c.end());
        EXPECT_FALSE(ZRNEncodeXML::Decode(bytes.data(), bytes.size())) << c;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c);
    }
    EXPECT_FALSE(ZRNEncodeXML::Decode(nullptr, 8));
}

TEST(ZRNEncodeXMLTest, DocumentLoadsNothingButReportsSuccess) {
    ZRNEncodeXML document;
    // The file does not exist, yet the result is true, so callers can not take it as proof of
    // content.
    EXPECT_TRUE(document.LoadFile("no-such-file.xml"));
    EXPECT_EQ(document.FirstChild(), nullptr);
}

} // namespace
