// Lirabeth: fury for the allied heroes with every hit, weapon hits that
// give no fury, and a wake that buffs every ally, heals the weakest one by
// the whole attack and the others by a share, and keeps the host's fury
// state as long as the buff.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightLirabeth.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Lirabeth's three fight modules are checked through the state they leave on units: fury, HP, the
// transformed flag and the plugins recorded in m_wakePlugins. The normal attack and the wake run
// frame by frame until their first visible effect, while the weapon's hit and the choice of the
// weakest ally are called directly. The later tests follow the fury state past the end of the
// wake, because it outlives the module that started it and has to be cleared on an interrupt and
// on the way back to the pool.
const char* const kUnits = R"({"g":{
    "lirabeth":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"l_fight",
                "lsAdapt":["l_adapt"]},
    "lirabeth_commoner":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"bIsHero":false,
                "sFight":"l_fight","lsAdapt":["l_adapt"]},
    "l_fight":{"sClass":"CRVSpriteFightLirabeth","nAttackAwakening":7},
    "l_adapt":{"nAdaptType":2,"sFight":"l_wake"},
    "l_wake":{"sClass":"CRVSpriteFightLirabethWake","nCureOtherPercent":10,"nApDEFPercent":25,
              "fBuffContinue":4.0,"fAttackFrameWake":3.0,"lsCurePlugins":["Lirabeth_Cure"]},
    "arrow":{"sCustomArm":"unit","nType":4,"sFight":"arrow_fight"},
    "arrow_fight":{"sClass":"CRVSpriteFightLirabethWeapon"},
    "hero":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain"},
    "plain":{},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// Lirabeth's attack equals a full HP bar, so a heal by the whole attack fills any ally here, and a
// share of 10 percent is exactly 100.
const char* const kServer = R"({"g":{
    "lira":{"HP":1000,"MinAp":1000,"MaxAp":1000,"SkillInjuryRates":0},
    "hp1000":{"HP":1000,"MinAp":10,"MaxAp":10}
}})";

class LirabethTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
    }
};

TEST_F(LirabethTest, EveryHitGivesTheAlliedHeroesOnScreenFury) {
    lua_CRVSpriteAI* lirabeth = spawn("lirabeth", "lira", 500, 100, 1);
    lua_CRVSpriteAI* hero = spawn("hero", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* soldier = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    lua_CRVSpriteAI* enemyHero = spawn("hero", "hp1000", 900, 100, -1);
    ASSERT_TRUE(lirabeth && hero && soldier && enemy && enemyHero);
    auto* fight = fightAs<CRVSpriteFightLirabeth>(lirabeth);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getAttackAwakening(), 7);
    // Lirabeth alone is told to fight, so fury found on the others comes from her hits and not
    // from their own.
    ASSERT_TRUE(lirabeth->fight());
    lirabeth->enableFightBehaviorTree(true);
    // The condition keeps the loop going while the enemy is unhurt, for at most 60 frames, or one
    // second.
    runFrames({lirabeth, hero, soldier, enemy, enemyHero}, 1 / 60.0f, 60,
              [&] { return enemy->getHP() == 1000; });
    ASSERT_LT(enemy->getHP(), 1000) << "the hit landed";
    // The loop ended at the first loss of HP, so this is the gain of a single hit, equal to
    // nAttackAwakening.
    EXPECT_FLOAT_EQ(hero->getFury(), 7);
    EXPECT_FLOAT_EQ(soldier->getFury(), 0) << "not a hero";
    EXPECT_FLOAT_EQ(enemyHero->getFury(), 0) << "not an ally";
}

TEST_F(LirabethTest, WeaponHitsGiveTheirTargetsNoFury) {
    lua_CRVSpriteAI* arrow = spawn("arrow", "", 500, 100, 1);
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 520, 100, -1);
    auto* fight = dynamic_cast<CRVSpriteFightLirabethWeapon*>(arrow->getFightModule());
    ASSERT_NE(fight, nullptr);
    // A value above zero is needed here: with zero the target would gain no fury from any hit and
    // the test would prove nothing.
    target->setGethitAwakening(10);
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = arrow;
    hit.m_nMinAttack = hit.m_nMaxAttack = 100;
    fight->targetAcceptFight(target, hit);
    EXPECT_LT(target->getHP(), 1000);
    EXPECT_FLOAT_EQ(target->getFury(), 0);
    EXPECT_FLOAT_EQ(target->getGethitAwakening(), 10) << "given back after the hit";
}

TEST_F(LirabethTest, TheWeakestAllyIsTheWeakestHeroElseTheWeakestUnit) {
    struct Member {
        const char* unit; // "hero" or "soldier"
        int hp;           // of 1000
    };
    // Heroes take precedence over HP: in the first case the soldier at 100 is passed over and the
    // hero at 500 wins over the one at 600. Even a hero at full HP is chosen before a soldier at
    // 10. On a tie the earlier entry wins, as index 1 does among 700, 200 and 200, and an empty
    // list gives null.
    struct Case {
        std::vector<Member> allies;
        int weakest; // index in allies, -1 none
    } cases[] = {
        {{{"soldier", 100}, {"hero", 600}, {"hero", 500}}, 2},
        {{{"hero", 500}, {"hero", 500}}, 0},
        {{{"soldier", 700}, {"soldier", 200}, {"soldier", 200}}, 1},
        {{{"hero", 1000}, {"soldier", 10}}, 0},
        {{}, -1},
    };
    for (const Case& c : cases) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        std::vector<lua_CRVSpriteAI*> units;
        float x = 600;
        for (const Member& m : c.allies) {
            lua_CRVSpriteAI* unit = spawn(m.unit, "hp1000", x += 20, 100, 1);
            unit->setHP(m.hp);
            // The order of adding matters, since it settles ties and makes the expected index
            // match the list.
            list->add(unit);
            units.push_back(unit);
        }
        lua_CRVSpriteAI* expected = c.weakest < 0 ? nullptr : units[c.weakest];
        EXPECT_EQ(heroWeakestAlly(list), expected) << c.weakest;
        for (lua_CRVSpriteAI* unit : units)
            unit->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(LirabethTest, TheWakeBuffsEveryAllyHealsTheWeakestFullyAndTheOthersByAShare) {
    lua_CRVSpriteAI* lirabeth = spawn("lirabeth", "lira", 500, 100, 1);
    lua_CRVSpriteAI* weak = spawn("hero", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* other = spawn("hero", "hp1000", 720, 100, 1);
    lua_CRVSpriteAI* soldier = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    weak->setHP(300);
    other->setHP(500);
    // The soldier is the lowest of all but no hero, so the full heal must still go to the hero at
    // 300.
    soldier->setHP(100);
    enemy->setHP(500);
    ASSERT_TRUE(wakeAndFight(lirabeth));
    auto* wake = fightAs<CRVSpriteFightLirabethWake>(lirabeth);
    ASSERT_NE(wake, nullptr);
    runFrames({lirabeth, weak, other, soldier, enemy}, 1 / 60.0f, 60,
              [&] { return m_wakePlugins.count("Lirabeth_EffectBuff") == 0; });
    // The whole attack (1000) on the weakest hero, 10 % of it and the same
    // again as the fixed amount on every other ally.
    EXPECT_EQ(weak->getHP(), 1000);
    // The share is 100 and the fixed amount another 100, so 500 becomes 700 and the soldier's 100
    // becomes 300. The weakest hero would reach 1300 and is capped at 1000.
    EXPECT_EQ(other->getHP(), 700);
    EXPECT_EQ(soldier->getHP(), 300);
    EXPECT_EQ(enemy->getHP(), 500) << "never the enemy";
    // Lirabeth is in the list because she buffs herself too, and she is treated like the other
    // allies that are not the weakest.
    for (lua_CRVSpriteAI* ally : {lirabeth, weak, other, soldier}) {
        const auto buffs = m_wakePlugins.of("Lirabeth_EffectBuff", ally);
        ASSERT_EQ(buffs.size(), 1u);
        ASSERT_NE(buffs[0]->plugin->getAmount(), nullptr);
        // nApDEFPercent is a whole percentage in the config and reaches the plugin as a fraction:
        // 25 becomes 0.25.
        EXPECT_DOUBLE_EQ(*buffs[0]->plugin->getAmount(), 0.25);
        EXPECT_FLOAT_EQ(buffs[0]->lifeTime, 4.0f);
        EXPECT_EQ(buffs[0]->host, nullptr);
        // The two cures exclude each other: the weakest ally gets the plugin from lsCurePlugins,
        // every other ally the treat buff.
        EXPECT_EQ(m_wakePlugins.count("Potion_TreatBuff", ally), ally == weak ? 0 : 1);
        EXPECT_EQ(m_wakePlugins.count("Lirabeth_Cure", ally), ally == weak ? 1 : 0);
    }
    for (const auto* treat : m_wakePlugins.of("Potion_TreatBuff"))
        EXPECT_FLOAT_EQ(treat->lifeTime, 2.0f);
    EXPECT_EQ(m_wakePlugins.count("Lirabeth_EffectBuff", enemy), 0);
    // The fury state lasts as long as the buff.
    EXPECT_TRUE(lirabeth->getTransformed());
    // The two runs bracket the four seconds of fBuffContinue: the state must hold at 3.8 and be
    // gone by 4.2, which leaves room for frame rounding.
    runFor({lirabeth, weak, other, soldier, enemy}, 3.8f);
    EXPECT_TRUE(lirabeth->getTransformed());
    runFor({lirabeth, weak, other, soldier, enemy}, 0.4f);
    EXPECT_FALSE(lirabeth->getTransformed());
}

TEST_F(LirabethTest, WithNoHeroOnScreenTheUnitOfLowestRatioIsHealedFully) {
    // This entry sets bIsHero to false, so Lirabeth herself does not count as a hero and the
    // choice falls back to all units.
    lua_CRVSpriteAI* lirabeth = spawn("lirabeth_commoner", "lira", 500, 100, 1);
    lua_CRVSpriteAI* first = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* lowest = spawn("soldier", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    first->setHP(400);
    lowest->setHP(50);
    ASSERT_TRUE(wakeAndFight(lirabeth));
    runFrames({lirabeth, first, lowest, enemy}, 1 / 60.0f, 60,
              [&] { return m_wakePlugins.count("Lirabeth_EffectBuff") == 0; });
    // The unit at 50 was spawned after the one at 400, so it is picked for its HP and not its
    // place. The other gains 200 and ends at 600.
    EXPECT_EQ(lowest->getHP(), 1000);
    EXPECT_EQ(first->getHP(), 600);
}

TEST_F(LirabethTest, AHeroBackInThePoolAfterItsWakeLeavesTheFuryStateBehind) {
    lua_CRVSpriteAI *lirabeth = nullptr, *enemy = nullptr;
    auto* wake = wakeBesideASoldier<CRVSpriteFightLirabethWake>("lirabeth", "lira", lirabeth, enemy);
    ASSERT_NE(wake, nullptr);
    runFor({lirabeth, enemy}, 1.0f);
    // The wake module has already been replaced, so its own ending cannot be what clears the flag
    // below.
    ASSERT_NE(lirabeth->getFightModule(), wake) << "the wake is over, the fury state is not";
    ASSERT_TRUE(lirabeth->getTransformed());
    // Getting the same object back is essential: a newly made unit would be untransformed anyway.
    ASSERT_EQ(recycle(lirabeth, "lirabeth", "lira"), lirabeth);
    EXPECT_FALSE(lirabeth->getTransformed());
}

TEST_F(LirabethTest, AnInterruptOrTheReturnToThePoolEndsTheFuryState) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI *lirabeth = nullptr, *enemy = nullptr;
        // The condition captures lirabeth by reference, so it reads the unit that the helper has
        // stored there by then.
        auto* wake = wakeBesideASoldier<CRVSpriteFightLirabethWake>(
            "lirabeth", "lira", lirabeth, enemy,
            [&](CRVSpriteFightLirabethWake*) { return lirabeth->getTransformed(); });
        ASSERT_NE(wake, nullptr) << "transformed";
        ASSERT_TRUE(interruptOrRecycle(interrupted, wake, lirabeth, "lirabeth", "lira"));
        EXPECT_FALSE(lirabeth->getTransformed()) << interrupted;
        // The flag alone is not enough, as an action left running under this tag could reach into
        // the unit's next life.
        EXPECT_EQ(lirabeth->getActionByTag(CRVSpriteFightLirabethWake::kHenshinTag), nullptr) << interrupted;
        // It wakes again.
        if (!interrupted) {
            // The first wake has already recorded its buff, so the count of one below needs an
            // empty record.
            m_wakePlugins.added.clear();
            ASSERT_TRUE(wakeAndFight(lirabeth));
            // The recycled hero wakes with the same module object, so leftovers from the cut-off
            // wake would show here.
            EXPECT_EQ(fightAs<CRVSpriteFightLirabethWake>(lirabeth), wake);
            runFrames({lirabeth, enemy}, 1 / 60.0f, 60, [&] { return !lirabeth->getTransformed(); });
            EXPECT_EQ(m_wakePlugins.count("Lirabeth_EffectBuff", lirabeth), 1);
        }
        // The next round spawns the same pair again, so both units leave first.
        leaveAll({lirabeth, enemy});
    }
}

} // namespace

} // namespace engine::test
