/*
 * Runs XML texts through the shared XML reader and checks the items, keys and group levels that
 * reach the recorder. At the default depth of 3 the root element comes first, then groups, then
 * items, whose child elements are the keys. Unlike in JSON, the head of the key name picks the
 * type, since each value starts as text. Malformed parts are logged and skipped, while a wrong
 * root or broken markup fails the whole parse.
 */
#include "src/core/config/CRVConfigXml.h"

#include "ConfigTestSupport.h"
#include "ReaderRecorder.h"

#include <gtest/gtest.h>

namespace {

class ConfigXmlTest : public ::testing::Test {
protected:
    // Copies the text into a byte vector without a terminating zero, the form parseBuffer takes.
    bool parse(const std::string& text, int depth = 3) {
        std::vector<char> buffer(text.begin(), text.end());
        return CRVConfigXml::share()->parseBuffer(buffer, depth, &recorder, &ReaderRecorder::onItem);
    }
    std::string key(const std::string& item, const std::string& name) {
        return recorder.items[item].value(name);
    }

    LogCapture capture;
    ReaderRecorder recorder{CRVConfigXml::share()};
};

TEST_F(ConfigXmlTest, EveryTypeHead) {
    // Numbers skip leading blanks and stop at the first other character, so " 12x" is 12. A point
    // with three parts falls back to 0,0. A "c3b" colour gets alpha 255 but accepts a fourth part,
    // as c3bFour shows. "odd" has no capital and so no known head: it is kept as a string and
    // logged.
    ASSERT_TRUE(
        parse("<config><g><Unit>"
              "<nComboNum> 12x</nComboNum><sTrail>t</sTrail><szName>z</szName><bOn>0</bOn>"
              "<fJumpHigh>2.5</fJumpHigh><ptOffset>{1.5,-2}</ptOffset><ptBad>{1,2,3}</ptBad>"
              "<c3bTint>{10,20,30}</c3bTint><c4bTint>{10,20,30,40}</c4bTint><c3bFour>{1,2,3,4}</c3bFour>"
              "<lsNames><a>x</a><b>y</b></lsNames><po2Status>{1,3,5}</po2Status><odd>text</odd>"
              "</Unit></g></config>"));
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"nComboNum", "n:12"},
        {"sTrail", "s:t"},
        {"szName", "s:z"},
        {"bOn", "b:false"},
        {"fJumpHigh", "f:2.5"},
        {"ptOffset", "pt:1.5,-2"},
        {"ptBad", "pt:0,0"},
        {"c3bTint", "c:10,20,30,255"},
        {"c4bTint", "c:10,20,30,40"},
        {"c3bFour", "c:1,2,3,4"},
        {"lsNames", "ls:x|y|"},
        {"po2Status", "po2:42"},
        {"odd", "s:text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key("Unit", c.key), c.value) << c.key;
    EXPECT_EQ(capture.countLines("!!!!!!!!!!!! Xml key name = odd, not include type."), 1);
}

TEST_F(ConfigXmlTest, BooleanTexts) {
    // Only "0" and "false" in exactly that spelling are false, so an empty element and "False"
    // both read as true.
    ASSERT_TRUE(parse("<config><g><U><bA></bA><bB>0</bB><bC>false</bC><bD>False</bD></U></g></config>"));
    EXPECT_EQ(key("U", "bA"), "b:true");
    EXPECT_EQ(key("U", "bB"), "b:false");
    EXPECT_EQ(key("U", "bC"), "b:false");
    EXPECT_EQ(key("U", "bD"), "b:true");
}

TEST_F(ConfigXmlTest, ItemNamesAndLevels) {
    // An sName key replaces the tag as the item name and is kept as a key too. An empty sName
    // still counts, which gives the last item an empty name. The line break between the groups
    // adds nothing.
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?><config><g1><Tag><sName>Named</sName><nA>1</nA></Tag>"
                      "<Plain><nA>2</nA></Plain></g1>\n  <g2><Empty><sName></sName></Empty></g2></config>"));
    EXPECT_EQ(recorder.order, (std::vector<std::string>{"Named", "Plain", ""}));
    EXPECT_EQ(key("Named", "sName"), "s:Named");
    EXPECT_EQ(key("Named", "nA"), "n:1");
    EXPECT_EQ(recorder.elements.front(), (std::pair<std::string, int>{"config", 3}));
    EXPECT_EQ(recorder.elements[1], (std::pair<std::string, int>{"g1", 2}));
}

TEST_F(ConfigXmlTest, MalformedItems) {
    // Text ahead of the keys spoils the item, so nA is not read. Loose text between items is
    // reported as an item with an empty name, hence the two blanks in the last message.
    ASSERT_TRUE(parse("<config><g><Texty>hello<nA>1</nA></Texty><Bare/>loose</g></config>"));
    EXPECT_TRUE(recorder.items["Texty"].keys.empty());
    EXPECT_TRUE(recorder.items["Bare"].keys.empty());
    EXPECT_TRUE(recorder.items.count(""));
    EXPECT_EQ(capture.countLines("xml element Texty error."), 1);
    EXPECT_EQ(capture.countLines("xml element Bare error."), 1);
    EXPECT_EQ(capture.countLines("xml element  error."), 1);
}

TEST_F(ConfigXmlTest, KeyListsNameFurtherKeys) {
    // An "lsx" key stores the names of its children as a list and adds the children as keys of the
    // same item P. An empty one is logged and still stored as an empty list.
    ASSERT_TRUE(parse("<config><g><P><lsxFunctions><nComboNum>3</nComboNum><fJumpHigh>1.5</fJumpHigh>"
                      "</lsxFunctions><lsxNone></lsxNone></P></g></config>"));
    EXPECT_EQ(key("P", "lsxFunctions"), "ls:nComboNum|fJumpHigh|");
    EXPECT_EQ(key("P", "nComboNum"), "n:3");
    EXPECT_EQ(key("P", "fJumpHigh"), "f:1.5");
    EXPECT_EQ(key("P", "lsxNone"), "ls:");
    EXPECT_EQ(capture.countLines("xml element lsxNone error."), 1);
}

TEST_F(ConfigXmlTest, DocumentsThatLoadNothing) {
    // The root has to be "config" in lower case and the tags have to match. A root without any
    // group also counts as nothing loaded, as the last check shows.
    EXPECT_FALSE(parse("<settings><g><U><nA>1</nA></U></g></settings>"));
    EXPECT_FALSE(parse("<Config><g><U><nA>1</nA></U></g></Config>"));
    EXPECT_FALSE(parse("<config><g><U><nA>1</nA></g></config>"));
    EXPECT_FALSE(parse(""));
    EXPECT_TRUE(recorder.items.empty());
    EXPECT_TRUE(CRVConfigXml::share()->parseString("<config/>", 3, &recorder, &ReaderRecorder::onItem) ==
                false);
}

} // namespace
