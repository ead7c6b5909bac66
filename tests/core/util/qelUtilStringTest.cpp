/*
 * Runs the string helpers of qelUtil over small sets of cases, and checks the PVR switch, whose
 * state outlasts a single test.
 */
#include "src/core/util/qelUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Pieces = std::vector<std::string>;

TEST(qelUtilSplit, KeepsEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    };
    // Every separator adds a piece, even an empty one: "a::b::::c" has three separators and gives
    // four pieces. An empty text or an empty separator gives none at all.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",a,", ",", {"", "a", ""}},
        {"a::b::::c", "::", {"a", "b", "", "c"}},
        {"a,b", "", {}},
    };
    for (const Case& c : cases) {
        // The old content must disappear even when there are no new pieces.
        Pieces pieces = {"stale"};
        qelUtil::splitStringList(c.text, c.separator, pieces);
        EXPECT_EQ(pieces, c.pieces) << '"' << c.text << "\" by \"" << c.separator << '"';
    }
}

TEST(qelUtilTrim, RemovesBlanksAtBothEnds) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {" \tx y\r\n", "x y"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\n\nx\ty \t", "x\ty"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // trim works in place and returns its argument, so calls can be chained without a copy.
        EXPECT_EQ(&qelUtil::trim(text), &text);
        EXPECT_EQ(text, c.trimmed);
    }
}

TEST(qelUtilEndWith, MatchesSuffixes) {
    EXPECT_TRUE(qelUtil::endWith("sprite.plist", ".plist"));
    EXPECT_TRUE(qelUtil::endWith("sprite.plist", ""));
    EXPECT_TRUE(qelUtil::endWith("", ""));
    EXPECT_FALSE(qelUtil::endWith("sprite.png", ".plist"));
    // The suffix is longer than the text. Subtracting the lengths unsigned, 2 - 4, would wrap
    // round to a huge offset.
    EXPECT_FALSE(qelUtil::endWith("st", "list"));
}

TEST(qelUtilPvr, SwitchStartsOnAndFollowsTheSetter) {
    EXPECT_TRUE(qelUtil::resGetIsUsePvr());
    qelUtil::resSetUsePvr(false);
    EXPECT_FALSE(qelUtil::resGetIsUsePvr());
    // Put back on, because the first check relies on it when the tests are repeated in one
    // process.
    qelUtil::resSetUsePvr(true);
}
