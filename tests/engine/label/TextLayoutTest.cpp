/*
 * Tests the line breaking and placement of layoutText with made-up letter metrics, so no font or
 * graphics context is needed. Metrics and kerning run parallel to the text, one entry per code
 * point, and the result lists the letters that draw something, each with its line and its index in
 * the text. Heights grow upward from the bottom of the box.
 */
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Letters 10 wide and tall advancing 10; spaces draw nothing and advance 5.
std::vector<LetterMetrics> monospace(const std::u32string& text) {
    // Line feeds get an entry too, which keeps the indices in step with the text, though they are
    // never placed.
    std::vector<LetterMetrics> m;
    for (char32_t c : text)
        m.push_back(c == ' ' ? LetterMetrics{true, 0, 0, 0, 0, 5} : LetterMetrics{true, 10, 10, 0, 0, 10});
    return m;
}

// The placed letters, line by line, lines joined by '|'.
std::string linesOf(const std::u32string& text, const TextLayoutResult& r) {
    std::u32string out;
    unsigned line = 0;
    for (const PlacedLetter& p : r.letters) {
        for (; line < p.line; ++line)
            out.push_back('|');
        out.push_back(text[p.index]);
    }
    return utf32ToUtf8(out);
}

TEST(TextLayoutTest, LinesBreakAtLineFeedsSpacesCJKAndAnywhereWhenAsked) {
    struct Case {
        const char* text;
        float width;
        bool anywhere;
        const char* lines;
    };
    // A width of 0 means no wrapping, and a line may fill its width exactly. In "abc de" at 45,
    // 'd' ends at 30 + 5 + 10 = 45 and stays when breaks are allowed anywhere; otherwise "de"
    // would reach 55 and moves down whole.
    const Case cases[] = {
        {"ab cd", 0, false, "abcd"},          {"ab\ncd", 0, false, "ab|cd"},
        {"ab cd", 30, false, "ab|cd"},        {"abc de", 45, false, "abc|de"},
        {"abc de", 45, true, "abcd|e"},       {"abcdef", 30, false, "abc|def"}, // a word longer than the line
        {"一二三四", 25, false, "一二|三四"},                                   // CJK breaks without spaces
        {"ab一二", 30, false, "ab一|二"},     {"一ab cd", 35, false, "一ab|cd"},
        {"ab\n\ncd", 0, false, "ab||cd"},
    };
    for (const Case& c : cases) {
        const std::u32string text = utf8ToUtf32(c.text);
        TextLayoutSettings s;
        s.maxWidth = c.width;
        s.lineHeight = 10;
        s.breakWithoutSpace = c.anywhere;
        EXPECT_EQ(linesOf(text, layoutText(text, monospace(text), {}, s)), c.lines)
            << c.text << " in " << c.width;
    }
}

TEST(TextLayoutTest, AlignmentsPlaceLinesInTheBox) {
    const std::u32string text = U"ab\nabcd";
    // Centred, the 30 left over puts 15 below the text, so line one stands at 15 + 10 = 25; its 20
    // wide letters start at (60 - 20) / 2 = 20.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstX, firstY; // the first 'a'
        float secondX;        // the 'a' of line two
    };
    // Box 60 x 50, two lines of 10: the text is 20 high.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 40, 0},
        {TextHAlignment::Center, TextVAlignment::Center, 20, 25, 10},
        {TextHAlignment::Right, TextVAlignment::Bottom, 40, 10, 20},
    };
    for (const Case& c : cases) {
        TextLayoutSettings s;
        s.maxWidth = 60;
        s.boxHeight = 50;
        s.lineHeight = 10;
        s.hAlignment = c.h;
        s.vAlignment = c.v;
        const TextLayoutResult r = layoutText(text, monospace(text), {}, s);
        // The line feed isn't placed, so letter 2 is the 'a' of line two.
        ASSERT_EQ(r.letters.size(), 6u);
        EXPECT_EQ(r.contentSize, Size(60, 50));
        EXPECT_FLOAT_EQ(r.letters[0].x, c.firstX);
        EXPECT_FLOAT_EQ(r.letters[0].y, c.firstY);
        EXPECT_FLOAT_EQ(r.letters[2].x, c.secondX);
        EXPECT_FLOAT_EQ(r.letters[2].y, c.firstY - 10);
    }
}

TEST(TextLayoutTest, SizeOffsetsKerningAndUnknownLetters) {
    const std::u32string text = U"abc";
    // The unknown letter adds no advance: 'c' starts at 5, is kerned back by 2 and shifted by its
    // offset of 1. The width is 5 - 2 + 5 = 8.
    std::vector<LetterMetrics> m = {{true, 4, 6, 1, 2, 5}, {false}, {true, 4, 6, 1, 2, 5}};
    TextLayoutSettings s;
    s.lineHeight = 12;
    const TextLayoutResult r = layoutText(text, m, {0, 0, -2}, s);
    ASSERT_EQ(r.letters.size(), 2u); // the unknown 'b' is skipped
    EXPECT_FLOAT_EQ(r.letters[0].x, 1);
    EXPECT_FLOAT_EQ(r.letters[0].y, 12 - 2 - 6);
    EXPECT_FLOAT_EQ(r.letters[1].x, 5 - 2 + 1);
    EXPECT_EQ(r.contentSize, Size(8, 12));
    EXPECT_EQ(r.lineCount, 1u);
}

TEST(TextLayoutTest, CJKRanges) {
    // The full-width comma counts as CJK, while accented Latin and Cyrillic letters don't, so
    // being outside ASCII is not enough.
    for (char32_t c : {U'一', U'あ', U'カ', U'한', U'，'})
        EXPECT_TRUE(isCJKCharacter(c)) << unsigned(c);
    for (char32_t c : {U'a', U'é', U'Ж', U' '})
        EXPECT_FALSE(isCJKCharacter(c)) << unsigned(c);
}

} // namespace
} // namespace engine
