// The berserker healing by the damage it deals and its wake plugin; the
// elephant soldier's wake stunning what it hits.
#include "TroopTestSupport.h"

#include "src/battle/skills/CRVSpriteFightBerserker.h"
#include "src/battle/skills/CRVSpriteFightElephantSoldierWake.h"
#include "src/battle/units/CRVUnitPluginServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::test::TargetDummy;

// The berserker's tests let a dummy report a chosen damage and then read the heal as a second
// damage record, one the berserker receives from itself. Its wake is checked through a recording
// plugin service put in place of the real one, and the elephant's through the statuses its victims
// were given. The attacks run frame by frame from fight() to their end, after serve() has given
// the unit its values from the server table.
const char* const kUnits = R"({"g":{
    "berserker":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_berserker","nType":1},
    "berserker_half":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_berserker_half","nType":1},
    "berserker_tiny":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_berserker_tiny","nType":1},
    "elephant":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_elephant","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_berserker":{"sClass":"CRVSpriteFightBerserker","fAttackFrameFight":3.0,"lsPluginsOnce":["rage"]},
    "fight_berserker_half":{"sClass":"CRVSpriteFightBerserker","fAttackFrameFight":3.0,"fDamageToCure":0.5},
    "fight_berserker_tiny":{"sClass":"CRVSpriteFightBerserker","fAttackFrameFight":3.0,"fDamageToCure":0.05},
    "fight_elephant":{"sClass":"CRVSpriteFightElephantSoldierWake","nAttackType":2,
                      "ptAttackExpandUnitLB":"{-1,-2}","ptAttackExpandUnitRT":"{2,2}","fAttackFrameWake":3.0}
}})";

// MinAp and MaxAp are equal, which leaves no spread in the attack value. SkillInjuryTimer is the 3
// seconds that the wake's plugin is expected to live.
const char* const kServer = R"({"g":{"wild":{"SkillInjuryTimer":3.0,"MinAp":10,"MaxAp":10}}})";

class BerserkerTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
};

TEST_F(BerserkerTest, EveryBlowHealsItByItsShareOfTheDamageDealtAndAtLeastOne) {
    // The heal is the damage times fDamageToCure, cut to a whole number and raised to 1 if it
    // comes out as 0: 7 x 0.5 = 3.5 gives 3, and 10 x 0.05 = 0.5 gives 1. It follows the damage
    // the target reports, not the attack value of 10 in the server table.
    struct Case {
        const char* unit;
        int damage; // what the target says it took
        int heal;
    } cases[] = {
        {"berserker_half", 30, 15}, {"berserker_half", 7, 3}, // int(3.5)
        {"berserker_tiny", 30, 1},                            // int(1.5)
        {"berserker_tiny", 10, 1},                            // int(0.5), at least one
        {"berserker", 40, 1},                                 // no share configured
    };
    for (const Case& c : cases) {
        auto* target = unitAt<TargetDummy>("dummy", 520, -1);
        target->damage = c.damage;
        // The attacker is a TargetDummy as well, because its own record of damage is where the
        // heal shows up.
        auto* unit = unitAt<TargetDummy>(c.unit, 500, 1);
        serve(unit, "wild");
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        ASSERT_EQ(target->seen.size(), 1u) << c.unit;
        EXPECT_TRUE(target->seen[0].attackDamage);
        ASSERT_EQ(unit->seen.size(), 1u) << c.unit;
        EXPECT_FALSE(unit->seen[0].attackDamage);
        // A heal travels as damage with a negative fixed addition, so 15 points healed are
        // recorded as -15.
        EXPECT_EQ(unit->seen[0].fixedAddition, -c.heal) << c.unit << " " << c.damage;
        EXPECT_EQ(unit->seen[0].attacker, unit);
        discard(unit);
        discard(target);
    }
}

TEST_F(BerserkerTest, ItsWakeHitsNobodyButRagesForItsInjuryTime) {
    // Adds the life time to what the base records. It starts at -1, so a life time that was not
    // set cannot pass for a real one.
    struct TimedPlugins : engine::test::RecordingPlugins {
        void setPluginLifeTime(Lua_ArmSprite*, float seconds) override { lifeTime = seconds; }
        float lifeTime = -1;
    } plugins;
    CRVUnitPluginServices::install(&plugins);
    auto* target = unitAt<TargetDummy>("dummy", 520, -1);
    auto* unit = unitAt<TargetDummy>("berserker", 500, 1);
    serve(unit, "wild");
    unit->setWakeState(2);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runAttack(unit, 1 / 60.0f);
    // The target stands at 520, where the ordinary blow of the test before does hit it, so the
    // empty record comes from the wake and not from the distance.
    EXPECT_TRUE(target->seen.empty());
    EXPECT_TRUE(unit->seen.empty());
    ASSERT_EQ(plugins.added.size(), 1u);
    EXPECT_EQ(plugins.added[0].name, "rage");
    EXPECT_EQ(plugins.added[0].host, unit);
    EXPECT_EQ(plugins.added[0].target, unit);
    EXPECT_FLOAT_EQ(plugins.lifeTime, 3.0f);
    // The service is a local object, so the installed pointer has to be taken back before the test
    // returns and the object is gone.
    CRVUnitPluginServices::install(nullptr);
}

TEST_F(BerserkerTest, TheElephantsWakeStunsEveryUnitItHits) {
    // The wake's box reaches two tiles forward. The units 60 and 140 pixels ahead are within it,
    // while the one 400 pixels ahead is not and must get neither damage nor a status.
    auto* near = unitAt<TargetDummy>("dummy", 560, -1);
    auto* far = unitAt<TargetDummy>("dummy", 640, -1);
    auto* outside = unitAt<TargetDummy>("dummy", 900, -1);
    lua_CRVSpriteAI* unit = unitAt("elephant", 500, 1);
    serve(unit, "wild");
    unit->setWakeState(2);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runAttack(unit, 1 / 60.0f);
    for (TargetDummy* hit : {near, far}) {
        ASSERT_EQ(hit->seen.size(), 1u);
        ASSERT_EQ(hit->statuses.size(), 1u);
        EXPECT_EQ(hit->statuses[0].kind, 1); // Coma
    }
    EXPECT_TRUE(outside->seen.empty());
    EXPECT_TRUE(outside->statuses.empty());
}

} // namespace
