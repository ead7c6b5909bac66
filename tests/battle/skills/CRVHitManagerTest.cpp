// The hit table: kits by section, the elemental fallback, the sound and
// effect keys, reuse, refused units and the sound a hit plays.
#include "AudioTestSupport.h"

#include "src/battle/skills/CRVHitManager.h"

#include <gtest/gtest.h>

namespace {

// The units of "hero" Fight are listed out of order on purpose.
const char* const kTable = R"(<root>
  <armatures>
    <a name="hero">
      <action name="Fight">
        <u index="2" kitMaterial="5"/>
        <u index="0" kitMaterial="2" specifyEvent="6"/>
      </action>
      <action name="Fight2">
        <u index="1" kitMaterial="3" specifyPlugin="7"/>
        <u kitMaterial="4"/>
        <u index="3"/>
      </action>
    </a>
    <a name="hero">
      <action name="Wake"><u index="0" kitMaterial="1"/></action>
    </a>
  </armatures>
  <reuseArmatures>
    <r key="hero_blue" value="hero"/>
    <r key="ghost" value="nobody"/>
  </reuseArmatures>
  <armors>
    <m name="hero" armorMaterial="2"/>
    <m name="wall" armorMaterial="3"/>
    <m name="bad" armorMaterial="x"/>
  </armors>
  <events>
    <e key="5_0_2" value="event:/Hit/Blade_Critical"/>
    <e key="2_3_1" value="event:/Hit/Blade_Wall"/>
    <e key="6_0_1" value="event:/Hit/Special"/>
  </events>
  <plugins>
    <p key="9_0_0" value="HitFire"/>
  </plugins>
</root>)";

class HitManagerTest : public RecordingFacadeFixture {
protected:
    void SetUp() override {
        RecordingFacadeFixture::SetUp();
        ASSERT_TRUE(CRVHitManager::share()->loadHitText(kTable, "hit_config.xml"));
    }
    void TearDown() override {
        CRVHitManager::purge();
        RecordingFacadeFixture::TearDown();
    }
    static structHitParameter hit(const char* action, int section, int armour) {
        structHitParameter h;
        h.entry = CRVHitManager::share()->getArmKitMaterial("hero");
        h.action = action;
        h.section = section;
        h.targetArmour = armour;
        return h;
    }
};

TEST_F(HitManagerTest, TheKitOfASectionIsTheLastUnitStartingAtOrBeforeIt) {
    struct Case {
        const char* action;
        int section;
        int kit;
        int eventKit;
        int pluginKit;
    } cases[] = {
        {"Fight", 0, 2, 6, 2},  {"Fight", 1, 2, 6, 2}, // index 0 holds until index 2
        {"Fight", 2, 5, 5, 5},  {"Fight", 7, 5, 5, 5},
        {"Fight2", 1, 3, 3, 7}, {"Fight2", 5, 3, 3, 7}, // the two units without index or kit are left out
        {"Wake", 0, 1, 1, 1},                           // a repeated armature adds to its entry
        {"Fight2", 0, 0, 0, 0},                         // no unit yet: no kit, no elements
        {"Walk", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int eventKit = -9;
        int pluginKit = -9;
        EXPECT_EQ(CRVHitManager::chooseKit(hit(c.action, c.section, 1), &eventKit, &pluginKit), c.kit)
            << c.action << " " << c.section;
        EXPECT_EQ(eventKit, c.eventKit) << c.action << " " << c.section;
        EXPECT_EQ(pluginKit, c.pluginKit) << c.action << " " << c.section;
    }
}

TEST_F(HitManagerTest, WithoutATableKitOrArmourTheLargestElementChoosesTheKit) {
    struct Case {
        int section; // Fight: 0 gives table kit 2, -1 no table kit
        int armour;
        int fire, ice, thunder;
        int kit;
    } cases[] = {
        {-1, 1, 10, 10, 5, 9}, // ties go to fire
        {-1, 1, 0, 7, 7, 8},   // then to ice
        {-1, 1, 0, 0, 1, 10},  {-1, 1, 3, 1, 2, 9},
        {-1, 1, 0, 0, 0, 0},   {0, 0, 0, 0, 4, 10}, // a table kit against no armour gives way to the element
        {0, 0, 0, 0, 0, 2},                         // without elements it stays
        {0, 2, 5, 0, 0, 2},                         // a table kit against armour wins
    };
    for (const Case& c : cases) {
        structHitParameter h = hit("Fight", c.section, c.armour);
        h.fireAttack = c.fire;
        h.iceAttack = c.ice;
        h.thunderAttack = c.thunder;
        EXPECT_EQ(CRVHitManager::chooseKit(h, nullptr, nullptr), c.kit)
            << c.fire << "/" << c.ice << "/" << c.thunder << " armour " << c.armour;
    }
}

TEST_F(HitManagerTest, SoundKeysDropTheArmourOfArmourFreeKits) {
    EXPECT_EQ(CRVHitManager::soundKey(5, 2, 2), "5_0_2");
    EXPECT_EQ(CRVHitManager::soundKey(2, 3, 1), "2_3_1");
    EXPECT_EQ(CRVHitManager::soundKey(4, 3, 1), "4_0_1");
    EXPECT_EQ(CRVHitManager::soundKey(10, 3, 2), "10_0_2");
    EXPECT_EQ(CRVHitManager::soundKey(11, 3, 2), "11_3_2");
    EXPECT_EQ(CRVHitManager::pluginKey(9), "9_0_0");
}

TEST_F(HitManagerTest, AHitPlaysTheEventOfItsKitArmourAndDegreeOnce) {
    CRVHitManager* table = CRVHitManager::share();
    structHitParameter critical = hit("Fight", 2, 2); // kit 5 on armour 2
    critical.critical = true;
    table->dealHit(critical);
    table->dealHit(hit("Fight", 0, 3)); // kit 2, but its event is specified as 6
    table->dealHit(hit("Fight", 2, 2)); // 5_0_1 is not in the table
    table->playHitEvent(2, 3, 1);
    table->playHitEvent(0, 3, 1);
    EXPECT_EQ(m_player->calls, (std::vector<std::string>{"playEffect event:/Hit/Blade_Critical",
                                                         "playEffect event:/Hit/Special",
                                                         "playEffect event:/Hit/Blade_Wall"}));
}

TEST_F(HitManagerTest, ReusedArmaturesShareAnEntryAndUnknownOnesGetAnEmptyOne) {
    CRVHitManager* table = CRVHitManager::share();
    const structArmKitMaterial* hero = table->getArmKitMaterial("hero");
    EXPECT_EQ(table->getArmKitMaterial("hero_blue"), hero);
    EXPECT_EQ(table->getArmKitMaterial("ghost"), nullptr); // reuses an armature without data
    const structArmKitMaterial* stranger = table->getArmKitMaterial("stranger");
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->name, "stranger");
    EXPECT_TRUE(stranger->actions.empty());
    EXPECT_EQ(table->getArmorMaterial("wall"), 3);
    EXPECT_EQ(table->getArmorMaterial("bad"), 0);
    EXPECT_EQ(table->getArmorMaterial("nobody"), 0);
}

TEST_F(HitManagerTest, ReadingAgainReplacesTheTableAndKeepsTheEntries) {
    CRVHitManager* table = CRVHitManager::share();
    const structArmKitMaterial* hero = table->getArmKitMaterial("hero");
    ASSERT_TRUE(table->loadHitText(kTable, "again"));
    EXPECT_EQ(table->getArmKitMaterial("hero"), hero);
    EXPECT_EQ(hero->actions.at("Fight").size(), 2u); // not doubled
    ASSERT_TRUE(table->loadHitText("<root><armatures/><reuseArmatures/><armors/><events/><plugins/></root>",
                                   "empty"));
    EXPECT_EQ(table->getArmKitMaterial("hero"), hero);
    EXPECT_TRUE(hero->actions.empty());
    EXPECT_EQ(table->getArmorMaterial("wall"), 0);
    EXPECT_FALSE(table->loadHitText("<top/>", "no root"));
    EXPECT_FALSE(table->loadHitText("<root>", "broken"));
}

TEST_F(HitManagerTest, EffectsAreScaledToTheTargetWithAFloorOfAHalf) {
    const engine::Size tile(100, 50);
    struct Case {
        float width, height, scale;
    } cases[] = {
        {75, 75, 0.5f},   // 0.75 x 1.5 tiles
        {10, 10, 0.5f},   // smaller
        {150, 150, 1.0f}, // twice as large both ways
        {300, 75, 1.25f}, // (4 + 1) / 2
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CRVHitManager::effectScale(engine::Size(c.width, c.height), tile), c.scale)
            << c.width;
}

} // namespace
