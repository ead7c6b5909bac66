/*
 * Checks how framework configurations are parsed from XML text into items and how typed lookups
 * fall back to defaults or level overrides. The fixture feeds short documents to one
 * ZRNSpriteConfig and reads the items back, while LogCapture collects the asserts and log lines
 * that parsing raises. The last test covers the shared manager and its slots.
 */
#include "src/core/config/ZRNSpriteConfig.h"
#include "src/core/config/ZRNSpriteConfigManager.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FrameworkConfigTest : public ::testing::Test {
protected:
    // Wraps the items in a root and one section, because items are expected two levels below the
    // root. A null result means that no item of that name was read.
    ZRNSpriteConfigItem* load(const std::string& items, const char* name = "U") {
        set.loadText("<config><sec>" + items + "</sec></config>");
        return set.find(name);
    }

    LogCapture capture;
    ZRNSpriteConfig set;
};

TEST_F(FrameworkConfigTest, SupportedTypes) {
    ZRNSpriteConfigItem* item =
        load("<U><nA>3</nA><sB>b</sB><bC>false</bC><fD>1.5</fD><lsE><x>1</x><y>2</y></lsE>"
             "<ptF>{1,2}</ptF><c3bG>{1,2,3}</c3bG></U>");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getInt("nA", 0), 3);
    EXPECT_EQ(item->getString("sB", ""), "b");
    EXPECT_FALSE(item->getBool("bC", true));
    EXPECT_TRUE(item->getBool("bNone", true));
    EXPECT_FLOAT_EQ(item->getFloat("fD", 0), 1.5f);
    EXPECT_EQ(item->getListString("lsE", {}), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(item->getPoint("ptF", {}), (engine::Point{1, 2}));
    engine::Color3B colour{9, 9, 9};
    EXPECT_TRUE(item->getColor3B("c3bG", colour));
    EXPECT_EQ(colour, (engine::Color3B{1, 2, 3}));
    colour = {9, 9, 9};
    // A missing colour gives false and leaves the caller's variable as it was, so the preset 9, 9,
    // 9 survives.
    EXPECT_FALSE(item->getColor3B("c3bNone", colour));
    EXPECT_EQ(colour, (engine::Color3B{9, 9, 9}));
    EXPECT_TRUE(capture.asserts.empty());
}

TEST_F(FrameworkConfigTest, UnsupportedHeadsLoseTheirKeys) {
    const char* keys[] = {"szName", "c4bTint", "lsxList", "po2Bits"};
    for (const char* key : keys) {
        // All four keys raise the same message, so an assert left from the previous key would
        // satisfy the check for this one.
        capture.asserts.clear();
        std::string tag(key);
        ZRNSpriteConfigItem* item = load("<U><" + tag + ">{1,2,3,4}</" + tag + "></U>");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getString(key, "none"), "none") << key;
        EXPECT_TRUE(capture.hasAssert("ZRNSpriteConfigItem::initFromXml Invaild type.")) << key;
    }
}

// Level 0 takes nA_lv0 and level 3 takes nA_lv3. Level 1 reads plain nA, giving 1 even though
// nA_lv1 holds 11. Level 4 has no override and falls back to nA, and a key with neither form gives
// the default.
TEST_F(FrameworkConfigTest, LevelsOtherThanOneLookForOverrides) {
    ZRNSpriteConfigItem* item =
        load("<U><nA>1</nA><nA_lv0>10</nA_lv0><nA_lv1>11</nA_lv1><nA_lv3>13</nA_lv3></U>");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getInt("nA", 0, -1), 10);
    EXPECT_EQ(item->getInt("nA", 1, -1), 1);
    EXPECT_EQ(item->getInt("nA", 3, -1), 13);
    EXPECT_EQ(item->getInt("nA", 4, -1), 1);
    EXPECT_EQ(item->getInt("nB", 4, -1), -1);
}

TEST_F(FrameworkConfigTest, LaterItemOfTheSameTagWins) {
    set.loadText("<config><a><U><nA>1</nA></U></a><b><U><nA>2</nA></U></b></config>");
    ASSERT_NE(set.find("U"), nullptr);
    EXPECT_EQ(set.find("U")->getInt("nA", 0), 2);
}

// Text ahead of the first key spoils the item: it is still found, but nA is not stored and one
// line is logged.
TEST_F(FrameworkConfigTest, ItemsWithoutKeysAreReported) {
    ZRNSpriteConfigItem* item = load("<U>text<nA>1</nA></U>");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getInt("nA", -1), -1);
    EXPECT_EQ(capture.countLines("xml element U error."), 1);
}

TEST(FrameworkConfigManager, SlotsAndMissingFiles) {
    LogCapture capture;
    ZRNSpriteConfigManager* store = ZRNSpriteConfigManager::share();
    EXPECT_EQ(store->getSpriteConfig(0), nullptr);
    EXPECT_TRUE(capture.hasAssert(""));
    // A missing file still answers 1 and puts an empty set in the slot, whereas slot 8 is refused
    // with 0.
    EXPECT_EQ(store->load("/nonexistent/framework.xml", 0), 1);
    EXPECT_NE(store->getSpriteConfig(0), nullptr);
    EXPECT_EQ(store->getSpriteConfig(0)->find("U"), nullptr);
    EXPECT_EQ(store->load("x.xml", 8), 0);
    ZRNSpriteConfigManager::purge();
}

} // namespace
