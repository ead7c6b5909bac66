// Bellowin: fury for everyone with each hit, thrown weapons that give
// their targets none, and the wake's guard that draws the enemies and
// takes its side's damage for the host's henshin time or until it dies.
#include "MotionTestSupport.h"
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightBellowin.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine::test {

namespace {

// The test values are kept apart so that their sums can be read back: 5 fury for each ally and 3
// more for Bellowin, 20 for allied heroes at the wake, and one second for which the fury state
// outlasts the guard. "mate" is a hero and "soldier" is not, which is the difference the wake's
// fury flags depend on.
const char* const kUnits = R"({"g":{
    "bellowin":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"b_fight",
                "lsAdapt":["b_adapt"]},
    "b_fight":{"sClass":"CRVSpriteFightBellowin","nAllAwakening":5,"nSelfAwakening":3,
               "fAddFightEffectTime":0.2,"fAddFight2EffectTime":0.25,"fAttackFrameFight":6.0,
               "fAttackFrameFight2":6.0},
    "b_adapt":{"nAdaptType":2,"sFight":"b_wake"},
    "b_wake":{"sClass":"CRVSpriteFightBellowinWake","fAfterWakeHenshinContinue":1.0,"nAddAwakening":20},
    "Bellowin_WeaponWake":{"sClass":"CRVSpriteRoleBellowinWakeWeapon","sCustomArm":"hero","nType":1,
                           "sBrain":"guard_brain"},
    "guard_brain":{"sClass":"CRVSpriteBrainBellowinWakeWeapon"},
    "mate":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "thrown":{"sCustomArm":"unit","nType":4,"sFight":"b_weapon"},
    "b_weapon":{"sClass":"CRVSpriteFightBellowinWeapon"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// Henshin time 5 x 2^0.6 = 7.58 s; skill rate 1.414 x 2 / 2.828 = 1.
const char* const kServer = R"({"g":{
    "bellowin1":{"HP":1000,"MinAp":100,"MaxAp":300,"SkillInjuryTimer":5.0,"GrowthFactor":2.0,
                 "SkillInjuryRates":1.4142135},
    "plain":{"HP":1000,"MinAp":100,"MaxAp":300,"SkillInjuryTimer":5.0,"GrowthFactor":2.0},
    "strong":{"HP":1000,"MinAp":100,"MaxAp":300,"SkillInjuryTimer":5.0,"GrowthFactor":2.0,
              "SkillInjuryRates":2.828427},
    "hp1000":{"HP":1000}
}})";

// 5 x 2^0.6, for the entry "bellowin1". The tests look 0.1 s before and 0.1 s after this moment,
// so a change to the timer or the growth factor must be carried over here.
constexpr float kHenshinTime = 7.5785828f;

// The row that lets the pool create the guard by its class name; taking it out of the table makes
// the creation fail.
const CRVSpriteCatchClasses::Row kGuardRow[] = {VEK2_POOL_CLASS_ROW(CRVSpriteRoleBellowinWakeWeapon)};

class BellowinTest : public SupportWakeTest {
protected:
    // The unit pool makes no guard while refused.
    static void refuseGuards(bool refuse) {
        // The table is shared beyond one test, so each refusal has to be taken back. Adding asks
        // first whether the class is there, which makes a repeated refuseGuards(false) harmless:
        // no second row is added.
        if (refuse)
            CRVSpriteCatchClasses::remove(kGuardRow);
        else if (!CRVSpriteCatchClasses::find("CRVSpriteRoleBellowinWakeWeapon"))
            CRVSpriteCatchClasses::add(kGuardRow);
    }
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    struct Battle {
        lua_CRVSpriteAI* bellowin;
        lua_CRVSpriteRole* mate;
        lua_CRVSpriteRole* soldier;
        lua_CRVSpriteAI* enemy;
    };
    Battle battle() {
        // Three units on side 1 at 500, 650 and 900 and one enemy at 530, close to Bellowin. The
        // cast of mate and soldier gives null if the unit is of another class, and the check below
        // reports that.
        Battle b{spawn("bellowin", "bellowin1", 500, 100, 1),
                 dynamic_cast<lua_CRVSpriteRole*>(spawn("mate", "hp1000", 650, 100, 1)),
                 dynamic_cast<lua_CRVSpriteRole*>(spawn("soldier", "hp1000", 900, 100, 1)),
                 spawn("soldier", "hp1000", 530, 100, -1)};
        EXPECT_TRUE(b.bellowin && b.mate && b.soldier && b.enemy);
        return b;
    }
    void run(const Battle& b, float seconds, const std::function<bool()>& probe = nullptr) {
        // Adding 0.5 rounds to the nearest frame where the conversion alone would cut off. One
        // sixtieth of a second may come out slightly below 1 after the multiplication, and would
        // then give no frame at all.
        runFrames({b.bellowin, b.mate, b.soldier, b.enemy}, 1 / 60.0f, static_cast<int>(seconds * 60 + 0.5f),
                  probe);
    }
    // The wake until its guard stands.
    CRVSpriteFightBellowinWake* wakeWithGuard(const Battle& b) {
        // The guard appears in two steps. First the run goes on, for at most 2 s, until the host
        // carries the action with the wake's tag. Then one more frame lets that sequence take its
        // first step, which makes the guard and sets the flags.
        EXPECT_TRUE(wakeAndFight(b.bellowin));
        auto* wake = fightAs<CRVSpriteFightBellowinWake>(b.bellowin);
        EXPECT_NE(wake, nullptr);
        if (!wake) return nullptr;
        run(b, 2, [&] { return !b.bellowin->getActionByTag(CRVSpriteFightBellowinWake::kWakeTag); });
        run(b, 1 / 60.0f); // the host's sequence starts
        return wake;
    }
};

TEST_F(BellowinTest, EveryHitGivesTheAlliesOnScreenFuryAndBellowinMore) {
    Battle b = battle();
    auto* fight = fightAs<CRVSpriteFightBellowin>(b.bellowin);
    ASSERT_NE(fight, nullptr);
    ASSERT_TRUE(b.bellowin->fight());
    b.bellowin->enableFightBehaviorTree(true);
    // -1 means not seen yet, so the clock is taken once, on the first frame that shows the effect.
    float effectAt = -1;
    run(b, 1, [&] {
        if (effectAt < 0 && m_plugins.count("Bellowin_FightEffect", b.bellowin) == 1)
            effectAt = b.bellowin->getUnitClock();
        return fight->isFighting();
    });
    EXPECT_FLOAT_EQ(b.mate->getFury(), 5.0f);
    EXPECT_FLOAT_EQ(b.soldier->getFury(), 5.0f);
    // 5 as one of the allies plus 3 of its own.
    EXPECT_FLOAT_EQ(b.bellowin->getFury(), 8.0f) << "Bellowin is among the allies";
    EXPECT_FLOAT_EQ(b.enemy->getFury(), 0.0f);
    // The effect on the host at its action's time, before the hit frame.
    EXPECT_EQ(m_plugins.count("Bellowin_FightEffect", b.bellowin), 1);
    // Which of the two attacks is played is not fixed here, so the expected time follows the
    // action. The tolerance of 0.05 s is three frames, since the effect is noticed only at the end
    // of a frame.
    const float expected = fight->getFightAction() == 1 ? 0.2f : 0.25f;
    EXPECT_GT(effectAt, expected);
    EXPECT_LT(effectAt, expected + 0.05f);
}

TEST_F(BellowinTest, AThrownWeaponsHitGivesItsTargetNoFury) {
    lua_CRVSpriteAI* weapon = spawn("thrown", "", 500, 100, 1);
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 530, 100, -1);
    auto* fight = dynamic_cast<CRVSpriteFightBellowinWeapon*>(weapon->getFightModule());
    ASSERT_NE(fight, nullptr);
    // The target would gain 7 fury from a hit. With 0 here, neither the fury held back nor the
    // value restored afterwards could be seen.
    target->setGethitAwakening(7);
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = weapon;
    hit.m_nMinAttack = hit.m_nMaxAttack = 50;
    fight->targetAcceptFight(target, hit);
    EXPECT_EQ(target->getHP(), 950);
    EXPECT_FLOAT_EQ(target->getFury(), 0.0f);
    EXPECT_FLOAT_EQ(target->getGethitAwakening(), 7.0f) << "given back after the hit";
}

TEST_F(BellowinTest, TheGuardTakesItsSidesDamageUntilTheHenshinTimeEnds) {
    Battle b = battle();
    b.mate->setFury(10);
    CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
    ASSERT_NE(wake, nullptr);
    lua_CRVSpriteAI* guard = wake->getGuard();
    ASSERT_NE(guard, nullptr);
    // The end of the guard is measured from this moment on Bellowin's own clock, not from the
    // start of the wake.
    const float guardBorn = b.bellowin->getUnitClock();
    EXPECT_FLOAT_EQ(guard->getPositionX(), 700) << "200 pixels ahead";
    EXPECT_EQ(guard->getOffensive(), 1);
    EXPECT_EQ(guard->getHost(), b.bellowin);
    // The highest possible hatred is what draws the enemies to the guard before anyone else.
    EXPECT_EQ(guard->getHatred(), INT_MAX);
    EXPECT_GE(guard->getHP(), 100);
    EXPECT_LE(guard->getHP(), 300);
    // The initial record has to carry the drawn HP as well, or the guard would count as damaged or
    // overfull from the start.
    ASSERT_NE(guard->getInitialRecord(), nullptr);
    EXPECT_EQ(guard->getInitialRecord()->getHP(), guard->getHP());
    // The allied heroes: 20 fury, and none lost meanwhile; not the soldier.
    EXPECT_FLOAT_EQ(b.mate->getFury(), 30.0f);
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_NoFall);
    EXPECT_EQ(b.soldier->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None);
    EXPECT_TRUE(b.bellowin->getTransformed());
    // A hit of 120 on an ally: the ally takes nothing, the guard 120; a hit
    // on the guard is its own.
    const int guardHP = guard->getHP();
    EXPECT_EQ(hitFor(b.soldier, 120), 0);
    EXPECT_EQ(guard->getHP(), guardHP - 120);
    EXPECT_EQ(hitFor(guard, 120), 120);
    // The guard answers for its own side only, so the enemy's loss is its own.
    EXPECT_EQ(hitFor(b.enemy, 120), 120) << "the other side is not shared";
    // At the henshin time the guard goes, the flags come back, the loop
    // ends, and the fury state goes a second later.
    run(b, 8, [&] { return b.bellowin->getUnitClock() - guardBorn < kHenshinTime - 0.1f; });
    // This is 0.1 s before the henshin time, and the guard and the flags must still be there.
    EXPECT_EQ(wake->getGuard(), guard);
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_NoFall);
    // From 0.1 s before the end to 0.1 s after it. The next two runs lead to 0.8 s and 1.2 s after
    // it, on either side of the one second for which the fury state stays.
    run(b, 0.2f);
    EXPECT_EQ(wake->getGuard(), nullptr);
    EXPECT_EQ(guard->getCurrentAction(), 3) << "killed";
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None);
    EXPECT_TRUE(b.bellowin->getTransformed());
    run(b, 0.7f);
    EXPECT_TRUE(b.bellowin->getTransformed());
    run(b, 0.4f);
    EXPECT_FALSE(b.bellowin->getTransformed());
    EXPECT_EQ(b.bellowin->getWakeState(), 0) << "the wake ended with its loop";
    EXPECT_NE(b.bellowin->getFightModule(), wake) << "and put the normal attack back";
}

TEST_F(BellowinTest, TheGuardsDeathEndsTheWakeEarly) {
    Battle b = battle();
    CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
    ASSERT_NE(wake, nullptr);
    lua_CRVSpriteAI* guard = wake->getGuard();
    ASSERT_NE(guard, nullptr);
    // The guard falls: its brain plays its death, which tells Bellowin.
    hitFor(guard, 0);
    // Setting the HP to 0 does not end the guard by itself. Its brain has to notice, so the brain
    // is updated by hand below, for 0.4 s in four steps, without the other units moving on.
    guard->setHP(0);
    for (int i = 0; i < 4; ++i)
        guard->getBrainModule()->update(0.1f);
    EXPECT_EQ(guard->getCurrentAction(), 3);
    EXPECT_EQ(wake->getGuard(), nullptr);
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None);
    // The loop ends together with the guard, though the henshin time has hardly begun.
    EXPECT_FALSE(wake->getIsWakeLooping());
    EXPECT_TRUE(b.bellowin->getTransformed());
    run(b, 0.9f);
    EXPECT_TRUE(b.bellowin->getTransformed());
    run(b, 0.2f);
    EXPECT_FALSE(b.bellowin->getTransformed()) << "1 s after the guard's death, not at the henshin time";
    run(b, 1);
    EXPECT_EQ(b.bellowin->getWakeState(), 0);
    // 8 s go past the 7.58 s at which the first sequence would have ended, so anything left of it
    // would show by now.
    run(b, 8);
    EXPECT_FALSE(b.bellowin->getTransformed()) << "the first sequence was stopped";
}

TEST_F(BellowinTest, WithoutAGuardTheWakeStillKeepsAndRestoresTheFlags) {
    Battle b = battle();
    // The refusal must stand before the wake starts and until wakeWithGuard returns, because the
    // guard is asked for in the last frame of that call.
    refuseGuards(true);
    CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
    ASSERT_NE(wake, nullptr);
    refuseGuards(false);
    EXPECT_EQ(wake->getGuard(), nullptr);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.back().message, "create sprite error : Bellowin_WeaponWake");
    EXPECT_TRUE(b.bellowin->getTransformed());
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_NoFall);
    // With no guard to take the hit, the soldier bears the full 120.
    EXPECT_EQ(hitFor(b.soldier, 120), 120);
    // The flags still follow the henshin time although no guard was there to end, and the 1.1 s
    // after it cover the second of remaining fury state.
    run(b, kHenshinTime + 0.2f);
    EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None);
    run(b, 1.1f);
    EXPECT_FALSE(b.bellowin->getTransformed());
}

TEST_F(BellowinTest, AnInterruptKillsTheGuardOrEndsTheSequence) {
    struct Case {
        bool guard;
    } cases[] = {{false}, {true}}; // no guard first: none is in the pool yet
    for (const Case& c : cases) {
        Battle b = battle();
        // Refusing stops the making of a new guard, but not the reuse of one already waiting in
        // the pool. That is why the order of the cases matters.
        refuseGuards(!c.guard);
        CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
        // Taken back before the first assertion, so that a failure here does not leave the class
        // refused for later tests.
        refuseGuards(false);
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* guard = wake->getGuard();
        ASSERT_EQ(guard != nullptr, c.guard);
        wake->interrupt();
        EXPECT_EQ(wake->getGuard(), nullptr) << c.guard;
        if (guard) EXPECT_EQ(guard->getCurrentAction(), 3);
        EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None) << c.guard;
        // With a guard the fury state goes a second after its death, without
        // one at once.
        EXPECT_EQ(b.bellowin->getTransformed(), c.guard);
        run(b, 1.1f);
        EXPECT_FALSE(b.bellowin->getTransformed()) << c.guard;
        // The units are sent off after each case, so that the next battle does not start with old
        // allies on the field who would also receive fury, flags or damage.
        for (lua_CRVSpriteAI* unit : {b.bellowin, static_cast<lua_CRVSpriteAI*>(b.mate),
                                      static_cast<lua_CRVSpriteAI*>(b.soldier), b.enemy})
            unit->onDeadFadeOutFinish();
        if (guard) guard->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(BellowinTest, TwoGuardsNeverHandAHitBackAndForth) {
    Battle b = battle();
    lua_CRVSpriteAI* second = spawn("bellowin", "bellowin1", 300, 100, 1);
    CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
    ASSERT_TRUE(wakeAndFight(second));
    auto* otherWake = fightAs<CRVSpriteFightBellowinWake>(second);
    // The first Bellowin is not among the units that run here; its guard already stands and only
    // has to remain while the second one appears.
    runFrames({second, b.enemy}, 1 / 60.0f, 120, [&] { return !otherWake->getGuard(); });
    ASSERT_TRUE(wake->getGuard() && otherWake->getGuard());
    lua_CRVSpriteAI* guards[] = {wake->getGuard(), otherWake->getGuard()};
    // Which guard takes the hit is left open, so the sum is compared. Each guard is an ally of the
    // other: if a guard's share were passed on again, the sum would drop by more than 120 or the
    // hit would never settle.
    const int before = guards[0]->getHP() + guards[1]->getHP();
    EXPECT_EQ(hitFor(b.soldier, 120), 0);
    EXPECT_EQ(guards[0]->getHP() + guards[1]->getHP(), before - 120) << "one guard took it, once";
}

TEST_F(BellowinTest, DeathOrTheWayBackToThePoolEndsTheGuardAndTheFlags) {
    struct Case {
        const char* what;
        bool dies; // the host dies, else it goes back to the pool
    } cases[] = {{"death", true}, {"pool", false}};
    for (const Case& c : cases) {
        Battle b = battle();
        CRVSpriteFightBellowinWake* wake = wakeWithGuard(b);
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* guard = wake->getGuard();
        ASSERT_NE(guard, nullptr) << c.what;
        if (c.dies) {
            // Only the beginning of the host's death is played, which must already be enough to
            // end the guard and the flags.
            b.bellowin->OnDeadBegin();
        } else {
            ASSERT_EQ(recycle(b.bellowin, "bellowin", "bellowin1"), b.bellowin) << c.what;
            // The way back to the pool also clears the fury state and the running sequence at
            // once, with no second of delay, so the reused unit does not inherit them.
            EXPECT_FALSE(b.bellowin->getTransformed()) << c.what;
            EXPECT_EQ(b.bellowin->getActionByTag(CRVSpriteFightBellowinWake::kWakeTag), nullptr) << c.what;
        }
        EXPECT_EQ(wake->getGuard(), nullptr) << c.what;
        EXPECT_EQ(guard->getCurrentAction(), 3) << c.what;
        EXPECT_EQ(b.mate->getWakeFuryFlag(), lua_CRVSpriteRole::WakeFury_None) << c.what;
        // An empty list means that no later end of this wake can change the flag of a hero it no
        // longer has a claim on.
        EXPECT_EQ(wake->getFlaggedHeroCount(), 0u) << c.what;
        for (lua_CRVSpriteAI* unit : {b.bellowin, static_cast<lua_CRVSpriteAI*>(b.mate),
                                      static_cast<lua_CRVSpriteAI*>(b.soldier), b.enemy, guard})
            unit->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(BellowinTest, TheGuardsHpIsTheHostsAttackRangeDrawnOnceTimesItsSkillRate) {
    lua_CRVSpriteAI* guard = spawn("soldier", "hp1000", 700, 100, 1);
    // Without a skill rate the factor is 1. 1.414 x 2 / 2.828 gives 1 as well, and 2.828 x 2 /
    // 2.828 gives 2.
    struct Case {
        const char* server;
        float factor; // rate x growth 2 / 2.828427, 1 without a rate
    } cases[] = {{"plain", 1}, {"bellowin1", 1}, {"strong", 2}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* bellowin = spawn("bellowin", c.server, 500, 100, 1);
        // Waking alone puts the wake's module in place; no fight is started, so no other guard is
        // made and no draw is used up.
        ASSERT_TRUE(bellowin->setWaking(true)) << c.server;
        auto* wake = fightAs<CRVSpriteFightBellowinWake>(bellowin);
        ASSERT_NE(wake, nullptr);
        for (uint32_t s : {0u, 12345u, 0xdeadbeefu}) {
            uint32_t next = s;
            const int draw = nextBattleRandom(next);
            setSeed(s);
            wake->setWeaponHP(guard);
            // The cut to a whole number comes after the factor. A draw of 100 gives 100.61, which
            // is 100 HP at factor 1 but 201 at factor 2, not 200.
            const int hp = static_cast<int>((100 + draw / 32767.0f * 200) * c.factor);
            EXPECT_EQ(guard->getHP(), hp) << c.server << " " << s;
            EXPECT_EQ(guard->getInitialRecord()->getHP(), hp);
            // The seed must have moved on by exactly one step, or later draws in a battle would
            // shift.
            EXPECT_EQ(seed(), next) << "one draw";
        }
        bellowin->onDeadFadeOutFinish();
    }
}

} // namespace

} // namespace engine::test
