/*
 * Checks how items answer typed lookups: by level, by type and through a base item. A level lookup
 * first looks for an override named with "_lv" and the level, then for the plain key, to which
 * numeric getters add the "_PLv" increment once for each level above the first. Keys an item lacks
 * are searched along its sBaseItem chain and copied into the asking item. The last tests cover the
 * set itself, with its silent and its reporting lookup.
 */
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfig.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A set with items made by hand, as a reader would fill them.
class ConfigItemTest : public ::testing::Test {
protected:
    // Makes the item on first use and returns the same one afterwards, so keys set one by one
    // gather in it. Level 1 is needed because createItem makes nothing at other levels.
    CRVSpriteConfigItem* item(const std::string& name) {
        if (!set.find(name)) CRVSpriteConfig::createItem(&set, name.c_str(), 1);
        return set.find(name);
    }
    // Passes the address of a parameter that ends with this call, so setData has to copy the value
    // before it returns.
    void setInt(const std::string& name, const char* key, int value) {
        item(name)->setData(key, &value, kConfigInt);
    }
    void setFloat(const std::string& name, const char* key, float value) {
        item(name)->setData(key, &value, kConfigFloat);
    }
    void setString(const std::string& name, const char* key, std::string value) {
        item(name)->setData(key, &value, kConfigString);
    }

    CRVSpriteConfig set;
};

TEST_F(ConfigItemTest, IntLevelOverrideAndIncrement) {
    setInt("A", "nComboNum", 100);
    setInt("A", "nComboNum_PLv", 10);
    // Level 3 is two steps above the first: 100 + 2 * 10 = 120. Level 1, a negative level and the
    // call without a level add nothing.
    EXPECT_EQ(item("A")->getInt("nComboNum", 3, 0), 120);
    EXPECT_EQ(item("A")->getInt("nComboNum", 1, 0), 100);
    EXPECT_EQ(item("A")->getInt("nComboNum", 0), 100);
    EXPECT_EQ(item("A")->getInt("nComboNum", -4, 0), 100);
    // An override holds for its own level only and replaces the sum: level 3 now gives 7, while
    // level 4 still gives 100 + 3 * 10 = 130.
    setInt("A", "nComboNum_lv3", 7);
    EXPECT_EQ(item("A")->getInt("nComboNum", 3, 0), 7);
    EXPECT_EQ(item("A")->getInt("nComboNum", 4, 0), 130);

    // Without a plain key the increment is added to the caller's default: 50 + 2 * 10 = 70.
    setInt("B", "nComboNum_PLv", 10);
    EXPECT_EQ(item("B")->getInt("nComboNum", 3, 50), 70);
    EXPECT_EQ(item("B")->getInt("nComboNum", 1, 50), 50);
}

TEST_F(ConfigItemTest, FloatIncrementInSinglePrecision) {
    setFloat("A", "fJumpHigh", 2.5f);
    setFloat("A", "fJumpHigh_PLv", 0.5f);
    // 2.5 + 3 * 0.5 = 4.0; the call without a level leaves the increment out.
    EXPECT_FLOAT_EQ(item("A")->getFloat("fJumpHigh", 4, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(item("A")->getFloat("fJumpHigh", 1.0f), 2.5f);
}

TEST_F(ConfigItemTest, OverrideOnlyGettersIgnoreIncrements) {
    // Strings and booleans know overrides but no increments, so the "_PLv" text never shows. Level
    // 4 has no override and falls back to the plain key, or to the default if that is missing too.
    setString("A", "sTrail", "plain");
    setString("A", "sTrail_lv5", "fifth");
    setString("A", "sTrail_PLv", "ignored");
    EXPECT_EQ(item("A")->getString("sTrail", 5, "d"), "fifth");
    EXPECT_EQ(item("A")->getString("sTrail", 4, "d"), "plain");
    EXPECT_EQ(item("A")->getString("sTrail", "d"), "plain");
    EXPECT_EQ(item("A")->getString("sNone", 5, "d"), "d");
    bool on = false;
    item("A")->setData("bOn_lv2", &on, kConfigBool);
    EXPECT_FALSE(item("A")->getBool("bOn", 2, true));
    EXPECT_TRUE(item("A")->getBool("bOn", 3, true));
}

TEST_F(ConfigItemTest, GettersLookOnlyInTheirOwnType) {
    // The name says float but the value was stored as an int, so getFloat misses it; getNumber
    // looks in both types.
    setInt("A", "fJumpHigh", 3);
    EXPECT_FLOAT_EQ(item("A")->getFloat("fJumpHigh", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(item("A")->getNumber("fJumpHigh", 9.0f), 3.0f);
    EXPECT_EQ(item("A")->getString("fJumpHigh", "none"), "none");
    // With an increment but no plain key, getNumber answers the increment alone, 3, and does not
    // add it to the default of 9 as getInt does.
    setInt("B", "fJumpHigh_PLv", 3);
    EXPECT_FLOAT_EQ(item("B")->getNumber("fJumpHigh", 2, 9.0f), 3.0f);
    EXPECT_FLOAT_EQ(item("B")->getNumber("fJumpHigh", 1, 9.0f), 9.0f);
    setFloat("B", "fJumpHigh", 1.5f);
    EXPECT_FLOAT_EQ(item("B")->getNumber("fJumpHigh", 1, 9.0f), 1.5f);
}

TEST_F(ConfigItemTest, TypedValues) {
    engine::Point point{1.5f, -2.0f};
    engine::Color4B colour{255, 0, 0, 128};
    uint32_t bits = 42;
    std::vector<std::string> list{"a", "b"};
    item("A")->setData("ptOffset", &point, kConfigPoint);
    item("A")->setData("c4bTint", &colour, kConfigColor);
    item("A")->setData("po2Status", &bits, kConfigPowerOf2);
    item("A")->setData("lsNames", &list, kConfigStringList);
    // Type 9 is not one that setData stores, so the later getInt falls back to its default.
    item("A")->setData("nIgnored", &bits, 9);
    EXPECT_EQ(item("A")->getPoint("ptOffset", engine::Point{}), point);
    EXPECT_EQ(item("A")->getColor4B("c4bTint", 1, {}), colour);
    // The three-part getter reads the same stored colour and leaves out the alpha.
    EXPECT_EQ(item("A")->getColor3B("c4bTint", 1, {}), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(item("A")->getColor3B("c4bNone", 1, {1, 2, 3}), (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(item("A")->getPowerOf2("po2Status", 1, 0), 42u);
    EXPECT_EQ(item("A")->getListString("lsNames", {}), list);
    EXPECT_EQ(item("A")->getInt("nIgnored", -1), -1);
}

TEST_F(ConfigItemTest, InheritanceCopiesIntoTheAskingItem) {
    setInt("A", "nComboNum", 10);
    setString("B", "sBaseItem", "A");
    // This read copies nComboNum from A into B, so the change to A below no longer reaches B. Set
    // base values before the first lookup if derived items should see them.
    EXPECT_EQ(item("B")->getInt("nComboNum", 1, 0), 10);
    setInt("A", "nComboNum", 99);
    EXPECT_EQ(item("B")->getInt("nComboNum", 1, 0), 10) << "the copy stays";
    setInt("B", "nOwn", 5);
    setInt("A", "nOwn", 6);
    EXPECT_EQ(item("B")->getInt("nOwn", 0), 5);
}

TEST_F(ConfigItemTest, InheritanceChainAndMissingBase) {
    setInt("A", "nDeep", 3);
    setString("B", "sBaseItem", "A");
    setString("C", "sBaseItem", "B");
    setString("D", "sBaseItem", "Nowhere");
    // The search goes from C over B to A and leaves a copy in both C and B. That is why B still
    // answers 3 after A changes.
    EXPECT_EQ(item("C")->getInt("nDeep", 0), 3);
    setInt("A", "nDeep", 4);
    EXPECT_EQ(item("B")->getInt("nDeep", 0), 3) << "every item on the way holds the copy";
    EXPECT_EQ(item("D")->getInt("nDeep", -1), -1);
    // The base name is never inherited: C's chain starts at B, whose base is A.
    setString("A", "sBaseItem", "Nowhere");
    EXPECT_EQ(item("C")->getString("sBaseItem", ""), "B");
}

TEST_F(ConfigItemTest, InheritedOverrideWinsOverOwnIncrement) {
    // Overrides are searched along the whole base chain before any increment is applied. At level
    // 3 the inherited 7 wins over B's own 100 + 2 * 10 = 120; at level 2 there is no override and
    // 110 results.
    setInt("A", "nComboNum_lv3", 7);
    setString("B", "sBaseItem", "A");
    setInt("B", "nComboNum", 100);
    setInt("B", "nComboNum_PLv", 10);
    EXPECT_EQ(item("B")->getInt("nComboNum", 3, 0), 7);
    EXPECT_EQ(item("B")->getInt("nComboNum", 2, 0), 110);
    // Increments are inherited as well: B's own 1.0 + 2 * 0.5 from A = 2.0.
    setFloat("A", "fSpeed_PLv", 0.5f);
    setFloat("B", "fSpeed", 1.0f);
    EXPECT_FLOAT_EQ(item("B")->getFloat("fSpeed", 3, 0.0f), 2.0f);
}

TEST_F(ConfigItemTest, BaseLoopEndsWithAFailedCheck) {
    LogCapture capture;
    // Covers a loop over two items and an item that is its own base. Both searches have to end
    // with a reported check and the default instead of running on.
    setString("A", "sBaseItem", "B");
    setString("B", "sBaseItem", "A");
    setString("C", "sBaseItem", "C");
    EXPECT_EQ(item("A")->getInt("nMissing", 3, -1), -1);
    EXPECT_FALSE(capture.asserts.empty());
    capture.asserts.clear();
    EXPECT_EQ(item("C")->getString("sMissing", "d"), "d");
    EXPECT_FALSE(capture.asserts.empty());
}

TEST_F(ConfigItemTest, IntIncrementWrapsInThirtyTwoBits) {
    setInt("A", "nBig", INT32_MAX);
    // INT32_MAX plus one step of 1 wraps around to INT32_MIN instead of stopping at the limit.
    setInt("A", "nBig_PLv", 1);
    EXPECT_EQ(item("A")->getInt("nBig", 2, 0), INT32_MIN);
}

TEST(ConfigSet, FindAndFinds) {
    LogCapture capture;
    CRVSpriteConfig set;
    // find() answers null without a report, while finds() reports a missing name and then creates
    // the item. So it never returns null here, and a second call for "A" gets the same item in
    // silence.
    EXPECT_EQ(set.find(""), nullptr);
    EXPECT_EQ(set.find("A"), nullptr);
    CRVSpriteConfigItem* empty = set.finds("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(capture.asserts, (std::vector<std::string>{"not support empty name", "can not find "}));
    capture.asserts.clear();
    CRVSpriteConfigItem* made = set.finds("A");
    EXPECT_EQ(capture.asserts, std::vector<std::string>{"can not find A"});
    EXPECT_EQ(set.find("A"), made);
    EXPECT_EQ(made->getConfig(), &set);
    capture.asserts.clear();
    EXPECT_EQ(set.finds("A"), made);
    EXPECT_TRUE(capture.asserts.empty());
}

TEST(ConfigSet, ItemWithoutSetIsReported) {
    LogCapture capture;
    // The missing set is reported on construction; lookups on the item still work and give the
    // default.
    CRVSpriteConfigItem orphan(nullptr);
    EXPECT_TRUE(capture.hasAssert("not support null config"));
    EXPECT_EQ(orphan.getInt("nX", 3), 3);
}

TEST(ConfigSet, CreateItemActsOnlyAtLevelOne) {
    CRVSpriteConfig set;
    EXPECT_FALSE(CRVSpriteConfig::createItem(&set, "A", 2));
    EXPECT_FALSE(CRVSpriteConfig::createItem(&set, "A", 0));
    EXPECT_EQ(set.find("A"), nullptr);
    EXPECT_TRUE(CRVSpriteConfig::createItem(&set, "A", 1));
    EXPECT_NE(set.find("A"), nullptr);
}

} // namespace
