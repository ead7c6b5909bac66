/*
 * Loads player rosters from XML bytes and checks the levels, gear and pet skills that can then be
 * asked for by name. Pet skills need two sources: the roster holds numbered skill levels, and
 * configuration slot 3 holds the skill names for those numbers. So slot 3 has to be filled before
 * reloadFrom() runs. Each reload replaces the earlier roster, even when the new document cannot be
 * used.
 */
#include "src/core/config/CRVUserInfo.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gear comes as numbered pairs of type and name. Liu covers the gaps: gear 1 has no name, gear 2
// has the unknown type "shield" and gear 3 is complete. Crane is a pet without an entry in the
// configuration.
const char* kRoster =
    "<set><user><human>"
    "<Guan><nLevel>12</nLevel><szGear1_Type>weapon</szGear1_Type><szGear1_Name>Blade</szGear1_Name>"
    "<szGear2_Type>armor</szGear2_Type><szGear2_Name>Mail</szGear2_Name>"
    "<szGear3_Type>enchant</szGear3_Type><szGear3_Name></szGear3_Name></Guan>"
    "<Zhang><nLevel>3</nLevel></Zhang>"
    "<Liu><szGear1_Type>weapon</szGear1_Type><szGear2_Type>shield</szGear2_Type><szGear2_Name>Big</"
    "szGear2_Name>"
    "<szGear3_Type>enchant</szGear3_Type><szGear3_Name>Fire</szGear3_Name></Liu>"
    "</human><pet>"
    "<Tiger><nLevel>4</nLevel><nSkill1>2</nSkill1><nSkill2>5</nSkill2><nSkill3>9</nSkill3></Tiger>"
    "<Crane><nLevel>6</nLevel><nSkill1>1</nSkill1></Crane>"
    "</pet></user></set>";

class RosterTest : public ::testing::Test {
protected:
    // Names Tiger's skills by number. The second name is empty and the third repeats the first, so
    // the levels 2, 5 and 9 in the roster test a normal, a nameless and a duplicate skill.
    void SetUp() override {
        CRVSpriteConfigManager::share()->load(
            R"({"pets":{"Tiger":{"szSkill1":"Claw","szSkill2":"","szSkill3":"Claw"}}})", 3, 2);
    }
    // Drops only the configuration sets. The roster is shared too, but each test begins with
    // reloadFrom(), which replaces it.
    void TearDown() override { CRVSpriteConfigManager::purge(); }
    CRVUserInfo* roster() { return CRVUserInfo::share(); }
    // The braces build the vector from the two iterators, not from two elements.
    static std::vector<char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    LogCapture capture;
};

TEST_F(RosterTest, UnitsLevelsAndGear) {
    roster()->reloadFrom(bytes(kRoster));
    EXPECT_EQ(roster()->getLevel("Guan"), 12);
    EXPECT_EQ(roster()->getLevel("Zhang"), 3);
    EXPECT_EQ(roster()->getLevel("Nobody"), 0);
    EXPECT_EQ(roster()->getWeaponEquipped("Guan"), std::vector<std::string>{"Blade"});
    EXPECT_EQ(roster()->getArmorEquipped("Guan"), std::vector<std::string>{"Mail"});
    EXPECT_TRUE(roster()->getEnchantEquipped("Guan").empty()) << "an empty gear name adds nothing";
    EXPECT_TRUE(roster()->getWeaponEquipped("Zhang").empty());
    EXPECT_TRUE(roster()->getWeaponEquipped("Liu").empty()) << "a missing gear name adds nothing";
    EXPECT_TRUE(roster()->getArmorEquipped("Liu").empty()) << "an unknown gear type adds nothing";
    EXPECT_EQ(roster()->getEnchantEquipped("Liu"), std::vector<std::string>{"Fire"});
}

TEST_F(RosterTest, PetSkillsComeFromConfigurationSetThree) {
    roster()->reloadFrom(bytes(kRoster));
    EXPECT_EQ(roster()->getLevel("Tiger"), 4);
    // Skills are stored under pet name, underscore, skill name. Skills 1 and 3 are both "Claw",
    // and the later level 9 does not replace 2.
    EXPECT_EQ(roster()->getSkillLevel("Tiger_Claw"), 2) << "the first value wins";
    // Without configured names Crane keeps its level but gets no skill, not even under an empty
    // name.
    EXPECT_EQ(roster()->getLevel("Crane"), 6);
    EXPECT_EQ(roster()->getSkillLevel("Crane_"), 0);
}

TEST_F(RosterTest, ScrambledRosterReadsLikePlain) {
    unsigned char* encoded = nullptr;
    std::size_t length = 0;
    // Encode() allocates the array and hands it to the caller, so it is copied together with its
    // length and then freed with delete[]. reloadFrom() takes scrambled and plain bytes alike.
    ZRNEncodeXML::Encode(&encoded, kRoster, &length);
    std::vector<char> scrambled(reinterpret_cast<char*>(encoded), reinterpret_cast<char*>(encoded) + length);
    delete[] encoded;
    roster()->reloadFrom(scrambled);
    EXPECT_EQ(roster()->getLevel("Guan"), 12);
    EXPECT_EQ(roster()->getSkillLevel("Tiger_Claw"), 2);
}

TEST_F(RosterTest, ReloadClearsAndOddFilesLeaveItEmpty) {
    const char* cases[] = {
        "<set><user><pet><Tiger><nLevel>4</nLevel></Tiger></pet></user></set>", // no "human": pets unread too
        "<roster><user><human><Guan><nLevel>1</nLevel></Guan></human></user></roster>",
        "<set><user><human><Guan><nLevel>1</nLevel>",
        "",
    };
    for (const char* text : cases) {
        // Fills the roster first, so that any value left over from before the odd document would
        // be noticed.
        roster()->reloadFrom(bytes(kRoster));
        roster()->reloadFrom(bytes(text));
        EXPECT_EQ(roster()->getLevel("Guan"), 0) << text;
        EXPECT_EQ(roster()->getLevel("Tiger"), 0) << text;
        EXPECT_TRUE(roster()->getWeaponEquipped("Guan").empty()) << text;
    }
}

} // namespace
