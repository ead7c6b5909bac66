// Kelmarth: wake weapons of fire power 100 that hit what their body
// overlaps, and splash a share of each hit onto units around the target
// (never the target itself, at least one).
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightKelmarthWake.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {

namespace {

// Weapons of the wake are tried one at a time against soldiers at known distances. The first three
// tests load both JSON tables, spawn units on the fixture's map and read the outcome from lost HP
// and the plugins recorded in m_plugins. The splash and target-count tests call onRealFight
// directly, so no animation frame decides when the hit falls. The last test uses a second fixture
// and takes the map away before the same call.
const char* const kUnits = R"({"g":{
    "kelmarth":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["k_adapt"]},
    "k_adapt":{"nAdaptType":2,"sFight":"k_wake"},
    "k_wake":{"sClass":"CRVSpriteFightKelmarthWake","sWeaponFight":"flame","fAttackFrameWake":3.0},
    "flame":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"flame_fight"},
    "flame_fight":{"sClass":"CRVSpriteFightKelmarthWeapon","ptSplashRadius":"{1,1}","fSplashDamageBonus":0.5,
                   "nSplashNum":0,"lsPlugins":["Burn"]},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "kelmarth1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class KelmarthTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // A weapon of 100 attack at x with the keys of its attack set.
    lua_CRVSpriteAI* flame(float x, int splashNum, int targetCount) {
        CRVSpriteConfigItem* item = CRVSpriteConfigManager::share()->getSpriteConfig(0)->find("flame_fight");
        // Both keys are set before the weapon is spawned and its module is given the item again,
        // so one JSON entry serves every case with different numbers.
        item->setData("nSplashNum", &splashNum, kConfigInt);
        item->setData("nAttackTargetCount", &targetCount, kConfigInt);
        lua_CRVSpriteAI* weapon = spawn("flame", "", x, 100, 1);
        weapon->getFightModule()->setConfig(item);
        // Equal minimum and maximum leave no spread in the attack, which is why the tests can
        // expect losses of exactly 100 and 50.
        weapon->setMinAp(100);
        weapon->setMaxAp(100);
        return weapon;
    }
    static CRVSpriteFightKelmarthWeapon* fightOf(lua_CRVSpriteAI* weapon) {
        return dynamic_cast<CRVSpriteFightKelmarthWeapon*>(weapon->getFightModule());
    }
    // Holds only for units that started from 1000 HP, so each case refills its units first.
    static int lost(lua_CRVSpriteAI* unit) { return 1000 - unit->getHP(); }
};

TEST_F(KelmarthTest, TheWakesWeaponsBurnWithFirePower100) {
    lua_CRVSpriteAI* hero = spawn("kelmarth", "kelmarth1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightKelmarthWake>(hero);
    ASSERT_NE(wake, nullptr);
    CRVSpriteFightParam param;
    lua_CRVSpriteAI* weapon = wake->createWeapon(engine::Point(500, 100), param, "");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->getFireAp(), 100);
    runFrames({hero, enemy}, 1 / 60.0f, 30);
}

TEST_F(KelmarthTest, EachHitSplashesHalfItsAttackOntoTheUnitsAroundTheTarget) {
    // The target overlaps the weapon's body; the two others stand within a
    // tile of it but outside the body.
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 500, 100, -1);
    lua_CRVSpriteAI* nearA = spawn("soldier", "hp1000", 560, 100, -1);
    lua_CRVSpriteAI* nearB = spawn("soldier", "hp1000", 440, 100, -1);
    lua_CRVSpriteAI* farOff = spawn("soldier", "hp1000", 800, 100, -1);
    // The expected count is splashNum raised to at least one and capped by the two units in reach:
    // 0 gives 1, and 5 gives 2.
    struct Case {
        int splashNum;
        int splashed; // units besides the target
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 2}};
    for (const Case& c : cases) {
        for (lua_CRVSpriteAI* u : {target, nearA, nearB, farOff})
            u->setHP(1000);
        m_plugins.added.clear();
        lua_CRVSpriteAI* weapon = flame(500, c.splashNum, -1);
        fightOf(weapon)->onRealFight();
        EXPECT_EQ(lost(target), 100) << "never splashed itself: " << c.splashNum;
        // A splash costs 100 * 0.5 = 50, so the summed loss divided by 50 counts splashed units
        // whichever were picked. One unit splashed twice would also give 2, which the next check
        // rules out.
        EXPECT_EQ((lost(nearA) + lost(nearB)) / 50, c.splashed) << c.splashNum;
        EXPECT_TRUE(lost(nearA) == 0 || lost(nearA) == 50) << c.splashNum;
        EXPECT_EQ(lost(farOff), 0) << c.splashNum;
        EXPECT_EQ(m_plugins.count("Burn", target), 1) << "the hit target's plugins";
        EXPECT_EQ(m_plugins.count("Burn", nearA) + m_plugins.count("Burn", nearB), 0);
        weapon->onDeadFadeOutFinish();
    }
}

TEST_F(KelmarthTest, TheWeaponStopsAfterItsTargetCount) {
    lua_CRVSpriteAI* first = spawn("soldier", "hp1000", 495, 100, -1);
    lua_CRVSpriteAI* second = spawn("soldier", "hp1000", 505, 100, -1);
    // Both -1 and 0 mean no limit here, so both overlapping soldiers are hit.
    struct Case {
        int targetCount, hit;
    } cases[] = {{-1, 2}, {0, 2}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        first->setHP(1000);
        second->setHP(1000);
        lua_CRVSpriteAI* weapon = flame(500, 0, c.targetCount);
        fightOf(weapon)->onRealFight();
        // A direct hit is 100 plus a splash of 50 from the other's hit.
        const int direct = (lost(first) >= 100 ? 1 : 0) + (lost(second) >= 100 ? 1 : 0);
        // With a count of 1 the other soldier loses just the splash of 50 and stays under the
        // threshold; with 2 each loses 100 + 50 = 150.
        EXPECT_EQ(direct, c.hit) << c.targetCount;
        weapon->onDeadFadeOutFinish();
    }
}

// The heroes' plain battle, whose map can go.
class KelmarthWithoutMapTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kSupportHeroArmature, "hero");
        loadUnits(kUnits);
    }
};

TEST_F(KelmarthWithoutMapTest, TheWeaponLogsItsAssertLineAndHitsNothing) {
    lua_CRVSpriteAI* weapon = place("flame", 500, 100, 1);
    ASSERT_NE(weapon, nullptr);
    // Dropping the map can release its children; this reference keeps the weapon, and with it the
    // fight pointer taken from it, valid for the call.
    engine::RefPtr<lua_CRVSpriteAI> keep(weapon);
    auto* fight = dynamic_cast<CRVSpriteFightKelmarthWeapon*>(weapon->getFightModule());
    ASSERT_NE(fight, nullptr);
    dropMap();
    // Read after the map is gone, so an unchanged seed shows that onRealFight left before drawing
    // a random number.
    const uint32_t before = seed();
    fight->onRealFight();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "onRealFight ! no battle map");
    EXPECT_EQ(failed[0].operation, "onRealFight");
    EXPECT_NE(failed[0].file.find("CRVSpriteFightKelmarthWake"), std::string::npos) << failed[0].file;
    EXPECT_EQ(seed(), before) << "nothing drawn";
}

} // namespace

} // namespace engine::test
