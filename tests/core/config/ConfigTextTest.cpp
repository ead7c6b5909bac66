/*
 * Checks the static text helpers that turn configuration text into typed values: type heads,
 * booleans, braced lists, numbers, bit sets and colours. Most run through tables of input and
 * expected result, with the input printed on failure. Bad input gives a fallback value instead of
 * an error, and some helpers also report a failed check, at times with an empty message.
 */
#include "src/core/config/CRVConfigParser.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

TEST(ConfigText, TypeHeadIsTheTextBeforeTheFirstCapital) {
    const struct {
        const char* name;
        const char* head;
    } cases[] = {
        {"nComboNum", "n"}, {"lsxFunctions", "lsx"}, {"po2Status", "po2"}, {"ptOffset", "pt"},
        {"szName", "sz"},   {"c4bTint", "c4b"},      {"lower", "lower"},   {"Upper", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRVConfigParser::strGetTypeHead(c.name), c.head) << c.name;
}

TEST(ConfigText, TypeHeadReportsEmptyAndOverlongNames) {
    LogCapture capture;
    EXPECT_EQ(CRVConfigParser::strGetTypeHead(""), "");
    EXPECT_TRUE(capture.hasAssert("strGetTypeHead strName is empty."));
    capture.asserts.clear();
    // One letter and 46 capitals make 47 characters, the longest name that passes without a
    // report; one more character triggers it.
    CRVConfigParser::strGetTypeHead("n" + std::string(46, 'A'));
    EXPECT_TRUE(capture.asserts.empty());
    CRVConfigParser::strGetTypeHead("n" + std::string(47, 'A'));
    EXPECT_TRUE(capture.hasAssert(""));
}

TEST(ConfigText, BooleanIsFalseOnlyForZeroAndFalse) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"", true},  {"0", false}, {"false", false}, {"False", true},
                 {"1", true}, {"00", true}, {"no", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CRVConfigParser::booFromString(c.text), c.value) << c.text;
}

TEST(ConfigText, BracedListSplitting) {
    const struct {
        const char* text;
        bool ok;
        std::vector<std::string> pieces;
    } cases[] = {
        {"{1,2,3}", true, {"1", "2", "3"}},
        {"{1,,3}", true, {"1", "", "3"}},
        {"x{ a ,b}y", true, {" a ", "b"}},
        {"{7}", true, {"7"}},
        {"{,1}", false, {}},
        {"{1,}", false, {}},
        {"{}", false, {}},
        {"1,2", false, {}},
        {"}1,2{", false, {}},
        {"{1,{2}}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        EXPECT_EQ(CRVConfigParser::splitWithFormEx(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    // Pieces are appended, so a caller who reuses a vector has to clear it first.
    std::vector<std::string> out{"kept"};
    EXPECT_TRUE(CRVConfigParser::splitWithFormEx("{a}", out));
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "a"}));
    EXPECT_FALSE(CRVConfigParser::splitWithFormEx(nullptr, out));
}

TEST(ConfigText, DecimalReading) {
    const struct {
        const char* text;
        // Reading skips leading blanks and stops at the first character that does not fit, so
        // "12.9" gives 12. Values beyond the int range stop at its limits instead of wrapping.
        int value;
    } cases[] = {{"42", 42},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"12.9", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(CRVConfigParser::readInt(c.text), c.value) << c.text;
    EXPECT_FLOAT_EQ(CRVConfigParser::readFloat("2.5"), 2.5f);
    // 1e300 fits a double but not a float and becomes infinity.
    EXPECT_EQ(CRVConfigParser::readFloat("1e300"), std::numeric_limits<float>::infinity());
}

TEST(ConfigText, PowerOfTwoSets) {
    const struct {
        const char* text;
        uint32_t bits;
    } cases[] = {{"{1,3,5}", 42}, {"{0,3}", 9},          {"{40}", 0},
                 {"1,3", 0},      {"{31}", 0x80000000u}, {"{-1,2}", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CRVConfigParser::readPowerOf2(c.text), c.bits) << c.text;
}

TEST(ConfigText, Colours) {
    LogCapture capture;
    // The second argument is the alpha used when the text has only three parts; a fourth part
    // replaces it.
    EXPECT_EQ(CRVConfigParser::CColor4BFromString("{255,128,0}", 255), (engine::Color4B{255, 128, 0, 255}));
    EXPECT_EQ(CRVConfigParser::CColor4BFromString("{0,0,0,128}", 255), (engine::Color4B{0, 0, 0, 128}));
    // Parts keep their low eight bits: 256 becomes 0 and -1 becomes 255. Text that is no number
    // reads as 0, and none of this is reported.
    EXPECT_EQ(CRVConfigParser::CColor4BFromString("{256, -1,x}", 255), (engine::Color4B{0, 255, 0, 255}));
    EXPECT_TRUE(capture.asserts.empty());
    // Too few parts give black with the passed alpha, here 9, and one failed check.
    EXPECT_EQ(CRVConfigParser::CColor4BFromString("{1,2}", 9), (engine::Color4B{0, 0, 0, 9}));
    EXPECT_EQ(capture.asserts, std::vector<std::string>{""});
    capture.asserts.clear();
    EXPECT_EQ(CRVConfigParser::CColor3BFromString("{10,20,30}"), (engine::Color3B{10, 20, 30}));
    EXPECT_TRUE(capture.asserts.empty());
    // The three-part reader reports a fourth part, although the four-part reader accepts three.
    CRVConfigParser::CColor3BFromString("{10,20,30,40}");
    EXPECT_EQ(capture.asserts, std::vector<std::string>{""});
}

} // namespace
