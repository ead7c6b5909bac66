/*
 * Runs short JSON texts through the shared JSON reader and checks which items and keys reach the
 * recorder. Each parse starts at depth 2, where the members of the root are groups and the members
 * of a group are items. The reader hands its findings to ReaderRecorder::onItem, and the tests
 * read them back as tagged text such as "n:3" or "s:x". Checks that the reader reports are read
 * from the log capture.
 */
#include "src/core/config/CRVConfigJson.h"

#include "ConfigTestSupport.h"
#include "ReaderRecorder.h"

#include <gtest/gtest.h>

namespace {

class ConfigJsonTest : public ::testing::Test {
protected:
    bool parse(const char* text) {
        return CRVConfigJson::share()->parseString(text, 2, &recorder, &ReaderRecorder::onItem);
    }
    std::string key(const std::string& item, const std::string& name) {
        return recorder.items[item].value(name);
    }

    // Declared before the recorder, so the hooks are in place before the recorder is built and
    // stay until after it is gone.
    LogCapture capture;
    ReaderRecorder recorder{CRVConfigJson::share()};
};

// The JSON value decides between number types, not the name: 2.0 under an "n" name is a float and
// 3 under an "f" name is an int. For strings the head still counts, so "pt", "c3b" and "c4b" texts
// become points and colours, while a quoted "false" stays a string. A null leaves no key.
TEST_F(ConfigJsonTest, ValueKindsDecideTheType) {
    ASSERT_TRUE(parse(R"({"g":{"U":{"nComboNum":2.0,"fJumpHigh":3,"bVertical":"false","bOn":true,)"
                      R"("nNeg":-2147483648,"fExp":1e2,"ptOffset":"{1.5,-2}","c3bTint":"{10,20,30}",)"
                      R"("c4bTint":"{1,2,3,4}","sName":"x","nNull":null,"lsA":["p","q"]}}})"));
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"nComboNum", "f:2"},      {"fJumpHigh", "n:3"},          {"bVertical", "s:false"},
        {"bOn", "b:true"},         {"nNeg", "n:-2147483648"},     {"fExp", "f:100"},
        {"ptOffset", "pt:1.5,-2"}, {"c3bTint", "c:10,20,30,255"}, {"c4bTint", "c:1,2,3,4"},
        {"sName", "s:x"},          {"nNull", "<none>"},           {"lsA", "ls:p|q|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key("U", c.key), c.value) << c.key;
}

// JSON writes a bit set as an array of bit numbers under a "po2" head; the
// XML text form stays a string in JSON, and other arrays stay lists.
TEST_F(ConfigJsonTest, ArraysOfBitNumbersUnderAPo2HeadAreBitSets) {
    // po2Status gives 2 + 8 + 32 = 42. In po2Far the numbers 40 and -1 set no bit, so only bit 0
    // remains. One string in the array makes it a list, and lists keep strings only: po2Mixed
    // holds just "a" and lsBits is empty.
    ASSERT_TRUE(parse(R"({"g":{"U":{"po2Status":[1,3,5],"po2Far":[40,-1,0],"po2None":[],)"
                      R"("po2Text":"{1,3}","po2Names":["a","b"],"po2Mixed":[1,"a"],"lsBits":[1,3]}}})"));
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"po2Status", "po2:42"}, {"po2Far", "po2:1"},   {"po2None", "po2:0"}, {"po2Text", "s:{1,3}"},
        {"po2Names", "ls:a|b|"}, {"po2Mixed", "ls:a|"}, {"lsBits", "ls:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key("U", c.key), c.value) << c.key;
}

TEST_F(ConfigJsonTest, IntegerOutsideThirtyTwoBitsIsReported) {
    // 4294967296 is 2^32, just too large for 32 bits. That key alone is dropped; the next key is
    // still read and the parse succeeds.
    ASSERT_TRUE(parse(R"({"g":{"U":{"nBig":4294967296,"nOk":1}}})"));
    EXPECT_EQ(key("U", "nBig"), "<none>");
    EXPECT_EQ(key("U", "nOk"), "n:1");
    EXPECT_TRUE(capture.hasAssert("Invaild Json Value : nBig (in) U"));
}

TEST_F(ConfigJsonTest, NestedObjectBecomesAnItem) {
    // The key holds the name of the new item, built as parent, underscore, key, and this repeats
    // at each deeper level.
    ASSERT_TRUE(parse(R"({"g":{"Level":{"Drop":{"nCount":2,"Extra":{"sX":"y"}}}}})"));
    EXPECT_EQ(key("Level", "Drop"), "s:Level_Drop");
    EXPECT_EQ(key("Level_Drop", "nCount"), "n:2");
    EXPECT_EQ(key("Level_Drop", "Extra"), "s:Level_Drop_Extra");
    EXPECT_EQ(key("Level_Drop_Extra", "sX"), "s:y");
}

TEST_F(ConfigJsonTest, ArraysOfObjectsAreNumberedFromOne) {
    // The number is the position in the whole array, strings included: the object after "name" is
    // second and becomes Level_Drop_2.
    ASSERT_TRUE(parse(R"({"Groups":[{"nA":1},{"nA":2}],"g":{"Level":{"Drop":["name",{"nB":3}]}}})"));
    EXPECT_EQ(key("Groups", "Groups"), "ls:Groups_1|Groups_2|");
    EXPECT_EQ(key("Groups_1", "nA"), "n:1");
    EXPECT_EQ(key("Groups_2", "nA"), "n:2");
    EXPECT_EQ(key("Level", "Drop"), "ls:name|Level_Drop_2|");
    EXPECT_EQ(key("Level_Drop_2", "nB"), "n:3");
}

TEST_F(ConfigJsonTest, GroupMembersAndLevels) {
    ASSERT_TRUE(parse(R"({"g":{"A":{"nX":1},"L":["a"],"skip":5},"top":7})"));
    // The group is announced with the depth the parse was started with. The plain numbers "skip"
    // and "top" make no item, which the count of two below confirms.
    EXPECT_EQ(recorder.elements.front(), (std::pair<std::string, int>{"g", 2}));
    EXPECT_EQ(key("A", "nX"), "n:1");
    EXPECT_EQ(key("L", "L"), "ls:a|");
    EXPECT_EQ(recorder.items.size(), 2u);
}

TEST_F(ConfigJsonTest, ArrayAboveLevelTwoIsReportedAndRead) {
    ASSERT_TRUE(CRVConfigJson::share()->parseString(R"({"L":["a"]})", 3, &recorder, &ReaderRecorder::onItem));
    EXPECT_TRUE(capture.hasAssert("deepness not enough"));
    EXPECT_EQ(key("L", "L"), "ls:a|");
}

TEST_F(ConfigJsonTest, DocumentsThatLoadNothing) {
    const char* cases[] = {R"(["a"])", "{", "", "7", R"({"a":})"};
    for (const char* text : cases)
        EXPECT_FALSE(parse(text)) << text;
    EXPECT_FALSE(CRVConfigJson::share()->parseString(nullptr, 2, &recorder, &ReaderRecorder::onItem));
    EXPECT_TRUE(recorder.items.empty());
}

TEST_F(ConfigJsonTest, DeepNestingIsRefused) {
    // Builds valid JSON in which 200 objects nest inside item I. The parse still answers true, but
    // the descent stops with a report well before 200 items exist.
    std::string text = R"({"g":{"I":)";
    for (int i = 0; i < 200; ++i)
        text += R"({"k":)";
    text += "1";
    for (int i = 0; i < 200; ++i)
        text += "}";
    text += "}}";
    ASSERT_TRUE(parse(text.c_str()));
    EXPECT_TRUE(capture.hasAssert("json items nested too deep"));
    EXPECT_LT(recorder.items.size(), 80u);
}

} // namespace
