// Unit and plugin data records: configuration keys with their defaults,
// level overrides, global z-index and priority, server items, the initial
// record and the taking of a host's attack values.
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVDataSprite.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

namespace {

// Loads three sets into the shared store: 0 for the units and plugins, 2 for the global values and
// 5 for the server items. Records read their values from these items.
class DataRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        CRVSpriteConfigManager* store = CRVSpriteConfigManager::share();
        ASSERT_EQ(store->load(R"({"g":{
            "plain":{},
            "zoned":{"sZIndex":"front","sPriority":"hero"},
            "lost":{"sZIndex":"nowhere"},
            "own":{"sZIndex":"front","nZIndex":9,"nLayer":2,"nLayer_lv3":4,"nCanBeDetected":0,
                   "nAttackFire":7,"po2ResistenceStatus":[1,3,23],"po2ResistenceStatus_lv2":[5]},
            "plug":{"fLifeTime":2.0,"fLifeTime_lv2":5.0,"nProbability":40,"nProbability_PLv":10}
        }})",
                              0, 2),
                  1);
        ASSERT_EQ(store->load(R"({"g":{"ZIndex":{"front":12},"Priority":{"hero":3}}})", 2, 2), 1);
        ASSERT_EQ(store->load(R"({"g":{
            "bare":{},
            "full":{"HP":500,"MaxAp":80,"MinAp":60,"InjuryRates":1.5,"CritDamageDouble":2,
                    "FireAp":4,"IceAp":1,"NpcType":5,"IsCharacter":true}
        }})",
                              5, 2),
                  1);
    }
    void TearDown() override { CRVSpriteConfigManager::purge(); }

    // The item belongs to the store, so the pointer is good only until TearDown purges it.
    static CRVSpriteConfigItem* item(int set, const char* name) {
        return CRVSpriteConfigManager::share()->getSpriteConfig(set)->find(name);
    }
};

// A name such as "front" is looked up in the global items, which gives 12. A name they lack gives
// 0, as if none had been set. "own" has both a name and a number, and its own nZIndex of 9 wins
// over the 12.
TEST_F(DataRecordTest, ZIndexAndPriorityComeFromTheGlobalItemsWhenTheUnitNamesThem) {
    struct Case {
        const char* name;
        int zIndex;
        int priority;
    } cases[] = {{"plain", 0, 0}, {"zoned", 12, 3}, {"lost", 0, 0}, {"own", 9, 0}};
    for (const Case& c : cases) {
        CRVDataSprite record;
        record.onInitSpriteConfig(item(0, c.name));
        EXPECT_EQ(record.getZIndex(), c.zIndex) << c.name;
        EXPECT_EQ(record.getPriorityValue(), c.priority) << c.name;
        EXPECT_EQ(record.getConfigItem(), item(0, c.name));
    }
}

TEST_F(DataRecordTest, UnitKeysHaveTheirDefaultsAndTheLevelOverridesThem) {
    CRVDataSprite plain;
    plain.onInitSpriteConfig(item(0, "plain"));
    EXPECT_EQ(plain.getType(), -1);
    EXPECT_EQ(plain.getLayer_BT(), 1);
    EXPECT_TRUE(plain.getDetectable());
    EXPECT_TRUE(plain.getEnableJump());
    EXPECT_EQ(plain.getMaterialType(), 1);
    EXPECT_EQ(plain.getNpcSize(), -1);

    CRVDataSprite own;
    own.onInitSpriteConfig(item(0, "own"));
    EXPECT_EQ(own.getLayer_BT(), 2);
    EXPECT_FALSE(own.getDetectable());
    EXPECT_EQ(own.getFireAp(), 7);
    // Keys are read during onInitSpriteConfig, so the level has to be set before that call. At
    // level 3 the key nLayer_lv3 gives 4 in place of the plain 2.
    own.setLevel(3);
    own.onInitSpriteConfig(item(0, "own"));
    EXPECT_EQ(own.getLayer_BT(), 4);
}

// Records are used again, so taking the configuration a second time has to wipe what the last use
// left. Without that a unit would come back dead, with its old fury and its slowed actions.
TEST_F(DataRecordTest, EveryRecoverStartsThePerUseValuesAfresh) {
    CRVDataSprite record;
    record.onInitSpriteConfig(item(0, "plain"));
    record.setHasBorn(true);
    record.setDead(true);
    record.setFury(50);
    record.setActionRateFactor(0.3f);
    record.setHP(77);
    record.onInitSpriteConfig(item(0, "plain"));
    EXPECT_FALSE(record.getHasBorn());
    EXPECT_FALSE(record.getDead());
    EXPECT_EQ(record.getFury(), 0);
    EXPECT_EQ(record.getActionRateFactor(), 1.0f);
    EXPECT_EQ(record.getHP(), 1);
}

// The list holds bit positions and not a mask: 1, 3 and 23 give 2 + 8 + 8388608. The list for
// level 2 replaces the plain one and is not merged with it, so only bit 5 is left.
TEST_F(DataRecordTest, ResistanceBitsComeFromTheBitSetAndItsLevelOverride) {
    CRVDataSprite record;
    record.onInitSpriteConfig(item(0, "plain"));
    EXPECT_EQ(record.getResistanceBits(), 0u);
    record.onInitSpriteConfig(item(0, "own"));
    EXPECT_EQ(record.getResistanceBits(), (1u << 1) | (1u << 3) | (1u << 23));
    record.setLevel(2);
    record.onInitSpriteConfig(item(0, "own"));
    EXPECT_EQ(record.getResistanceBits(), 1u << 5);
}

// The corps hands a unit its prizes for one use: a unit back from the pool
// that left the last battle alive has none, and the initial record keeps
// none.
TEST_F(DataRecordTest, DropsLastOneUseAndStayOutOfTheInitialRecord) {
    CRVDataSprite record;
    record.onInitSpriteConfig(item(0, "plain"));
    EXPECT_EQ(record.getDropCount(), 0);
    CRVDropProperty gold;
    EXPECT_EQ(gold.PrizeResCount, -1);
    EXPECT_EQ(gold.CurrencyType, -1);
    EXPECT_TRUE(gold.DropIcon.empty());
    gold.CurrencyType = 1;
    gold.PrizeResCount = 501;
    gold.dropId = "prize_1";
    // The second drop has nothing but defaults and still counts, since the count is the length of
    // the list.
    record.setDropList({gold, CRVDropProperty{}});
    EXPECT_EQ(record.getDropCount(), 2);
    EXPECT_EQ(record.getDropList()[0].dropId, "prize_1");
    record.onInitServerConfig(item(5, "bare"));
    record.takeInitialRecord();
    // Taking the initial record leaves the drops out of the copy but does not touch those of the
    // record itself.
    EXPECT_EQ(record.getInitialRecord()->getDropCount(), 0);
    EXPECT_EQ(record.getDropCount(), 2);
    record.onInitSpriteConfig(item(0, "plain"));
    EXPECT_EQ(record.getDropCount(), 0);
}

// A server item may lack any key. HP then becomes 1 and not 0, so the unit is not dead from the
// start, and the injury rate becomes 1, which leaves damage unscaled.
TEST_F(DataRecordTest, AServerItemWithoutKeysGivesHpOneAndFullInjuryRates) {
    CRVDataSprite record;
    record.onInitSpriteConfig(item(0, "plain"));
    record.onInitServerConfig(item(5, "bare"));
    EXPECT_EQ(record.getHP(), 1);
    EXPECT_FALSE(record.isDead());
    EXPECT_EQ(record.getInjuryRates(), 1.0f);
    EXPECT_EQ(record.getNpcSize(), 1); // -1 becomes small for an ordinary unit

    CRVDataSprite boss;
    boss.onInitSpriteConfig(item(0, "plain"));
    boss.onInitServerConfig(item(5, "full"));
    EXPECT_EQ(boss.getHP(), 500);
    EXPECT_EQ(boss.getMaxAp(), 80);
    EXPECT_EQ(boss.getInjuryRates(), 1.5f);
    EXPECT_EQ(boss.getCritDamageDouble(), 2.0f); // an int read by the number getter
    EXPECT_TRUE(boss.getIsCharacter());
    EXPECT_EQ(boss.getNpcSize(), -1); // NPC type 5 keeps its size unset
}

// The initial record keeps the 500 HP of the moment it was taken, and that is the maximum from
// then on. 250 HP gives 0.5, and 750 gives 1.5 because nothing limits the share to 1.
TEST_F(DataRecordTest, TheInitialRecordHoldsTheMaximumHpAndThePercentIsNotClamped) {
    CRVDataSprite record;
    record.onInitSpriteConfig(item(0, "plain"));
    record.onInitServerConfig(item(5, "full"));
    record.takeInitialRecord();
    ASSERT_NE(record.getInitialRecord(), nullptr);
    EXPECT_EQ(record.getInitialRecord()->getConfigItem(), nullptr);
    // The copy has no initial record of its own, so the chain ends after one step.
    EXPECT_EQ(record.getInitialRecord()->getInitialRecord(), nullptr);
    EXPECT_EQ(record.getHP_Percent(), 1.0f);
    record.setHP(250);
    EXPECT_EQ(record.getHP_Percent(), 0.5f);
    record.setHP(750);
    EXPECT_EQ(record.getHP_Percent(), 1.5f);
    EXPECT_EQ(record.getMaxHP(), 500);
}

// Copying twice shows which values are set and which are added. The attack range stays at 60 to
// 80, while the weapon's fire goes from 7 to 11 and then to 15. A caller that wants the host's
// elements once must copy once.
TEST_F(DataRecordTest, CopyPropertyTakesTheAttackValuesAndAddsTheElements) {
    CRVDataSprite host;
    host.onInitSpriteConfig(item(0, "plain"));
    host.onInitServerConfig(item(5, "full"));
    CRVDataSprite weapon;
    weapon.onInitSpriteConfig(item(0, "own")); // fire 7 of its own
    weapon.copyProperty(host);
    weapon.copyProperty(host);
    EXPECT_EQ(weapon.getMaxAp(), 80);
    EXPECT_EQ(weapon.getMinAp(), 60);
    EXPECT_EQ(weapon.getInjuryRates(), 1.5f);
    EXPECT_EQ(weapon.getFireAp(), 7 + 4 + 4);
    EXPECT_EQ(weapon.getIceAp(), 2);
    EXPECT_EQ(weapon.getHP(), 1); // not an attack value
}

// The two suffixes work differently. At level 2 the key fLifeTime_lv2 replaces 2.0 by 5.0, while
// nProbability_PLv adds 10 for the one level above the first, so 40 becomes 50. Keys the item
// lacks keep their defaults.
TEST_F(DataRecordTest, PluginRecordsReadTheirKeysAtTheirLevel) {
    CRVDataPlug plug;
    // The type is 32 before any item is read, and an item without a type key leaves it so.
    EXPECT_EQ(plug.getType(), 32);
    EXPECT_FALSE(plug.getAlive());
    plug.setLevel(2);
    plug.onInitSpriteConfig(item(0, "plug"));
    EXPECT_EQ(plug.getType(), 32);
    EXPECT_EQ(plug.getLifeTime(), 5.0f);
    EXPECT_EQ(plug.getProbability(), 50);
    EXPECT_EQ(plug.getPluginPositionIndex(), 2);
    EXPECT_EQ(plug.getUnitTime(), 1.0f);
    EXPECT_EQ(plug.getParamType(), -1);
}

} // namespace
