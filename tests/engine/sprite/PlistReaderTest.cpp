/*
 * Parses property lists held in strings and checks the values, the conversion of reals to integers
 * and the refusal of broken or too deeply nested text. A failed parse is expected to return a null
 * value, and tests that look for its message swap in a log hook around the call.
 */
#include "engine/base/PlistReader.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace engine {
namespace {

// The name passed along is what log lines call the source, and the tests below search for it.
PlistValue parse(const std::string& text) {
    return PlistReader::parse(text.data(), text.size(), "test.plist");
}

TEST(PlistReaderTest, ReadsEveryValueKindKeepingKeyOrder) {
    PlistValue v = parse(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>z</key><string>last letter</string>
        <key>n</key><integer>-42</integer>
        <key>r</key><real>2.5</real>
        <key>t</key><true/>
        <key>f</key><false/>
        <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>
        <key>empty</key><string></string>
    </dict></plist>)");
    ASSERT_TRUE(v.isDict());
    ASSERT_EQ(v.dict().size(), 7u);
    // Entries keep document order: z comes first although sorting would put it last.
    EXPECT_EQ(v.dict()[0].first, "z");
    EXPECT_EQ(v["z"].asString(), "last letter");
    EXPECT_EQ(v["n"].asInt(), -42);
    EXPECT_DOUBLE_EQ(v["r"].asReal(), 2.5);
    EXPECT_TRUE(v["t"].asBool());
    EXPECT_FALSE(v["f"].asBool());
    ASSERT_EQ(v["list"].array().size(), 2u);
    EXPECT_EQ(v["list"].array()[1]["k"].asString(), "v");
    // An empty string is still a string value, unlike a missing key, which reads as null.
    EXPECT_EQ(v["empty"].type(), PlistValue::Type::String);
    EXPECT_TRUE(v["missing"].isNull());
}

TEST(PlistReaderTest, RealsBeyondTheIntegerRangeSaturate) {
    struct Case {
        const char* real;
        std::int64_t expected;
    } cases[] = {
        {"2.9", 2}, {"-2.9", -2}, {"1e300", INT64_MAX}, {"-1e300", INT64_MIN}, {"nan", 0}, {"inf", INT64_MAX},
    };
    for (const Case& c : cases) {
        const PlistValue v = parse(std::string("<plist><real>") + c.real + "</real></plist>");
        // Fractions are cut toward zero, values out of range clamp to the nearest limit and nan
        // gives 0. A plain C++ cast would be undefined for the last four cases.
        EXPECT_EQ(v.asInt(), c.expected) << c.real;
    }
}

TEST(PlistReaderTest, BrokenTextGivesNullAndALogLine) {
    const char* cases[] = {
        "",
        "<plist><dict><key>a</key>",
        "<notaplist/>",
        "<plist><dict><key>a</key><unknown/></dict></plist>",
        "<plist><dict><key>dangling</key></dict></plist>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string lines;
        LogHook old = setLogHook([&](const char* t) { lines += t; });
        PlistValue v = parse(text);
        // Restored at once, since the hook refers to lines, which ends with this round of the
        // loop.
        setLogHook(old);
        EXPECT_TRUE(v.isNull());
        EXPECT_NE(lines.find("test.plist"), std::string::npos);
    }
}

TEST(PlistReaderTest, DeepNestingIsRefused) {
    std::string text = "<plist>";
    // Every array is closed again, so the depth of 500 is the only thing wrong with the text.
    for (int i = 0; i < 500; ++i)
        text += "<array>";
    for (int i = 0; i < 500; ++i)
        text += "</array>";
    text += "</plist>";
    LogHook old = setLogHook([](const char*) {});
    EXPECT_TRUE(parse(text).isNull());
    setLogHook(old);
}

} // namespace
TEST(PlistReaderTest, NestingDeeperThanTheLimitIsRefusedBeforeTheXmlParser) {
    std::string text = "<plist>";
    // These arrays are never closed, so the text would fail as broken XML too. The exact message
    // checked below is what shows that the depth check refused it.
    for (int i = 0; i < 50000; ++i)
        text += "<array>";
    std::string lines;
    LogHook old = setLogHook([&lines](const char* line) { lines += line; });
    EXPECT_TRUE(parse(text).isNull());
    setLogHook(old);
    EXPECT_NE(lines.find("refused the property list test.plist: nested deeper than 256 levels"),
              std::string::npos);
}

} // namespace engine
