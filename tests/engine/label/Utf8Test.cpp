/*
 * Checks the UTF-8 decoder and encoder against each other on well-formed text, and the decoder
 * alone on malformed bytes.
 */
#include "engine/label/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Test, DecodesAndEncodesEveryLength) {
    // One character each of one, two, three and four bytes, ten bytes in all.
    const std::string text = "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80";
    const std::u32string points = utf8ToUtf32(text);
    EXPECT_EQ(points, (std::u32string{U'a', 0xE9, 0x4E00, 0x1F600}));
    EXPECT_EQ(utf32ToUtf8(points), text);
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string text;
        std::u32string points;
    };
    // Literals are split before the a because a hex escape would swallow it as another digit.
    const Case cases[] = {
        {"\xFF"
         "a",
         {0xFFFD, U'a'}},
        {"\xC3", {0xFFFD}},                         // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate
        {"\xE4\xB8"
         "a",
         {0xFFFD, 0xFFFD, U'a'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf32(c.text), c.points);
}

} // namespace
} // namespace engine
