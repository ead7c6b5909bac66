// Quessaly: the stance of her wake (prepare 2.18 s with the resistances,
// the keeping time with the DEF bonus, the stance actions and no Hit or
// Injured, the cancel phase that waits for her brain's WakeEnd and lasts
// 0.9 s), her interrupt, and her return to the pool.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/CRVSpriteRoleQuessaly.h"
#include "src/battle/units/CRVSpriteBrain.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVStatusParam.h"

namespace engine::test {

namespace {

// The wake item is reached through lsAdapt: qu_adapt names qu_wake as its sFight, and that module
// takes the place of qu_fight once she is waking. Its nWakeAddDEF of 300 is the bonus behind each
// 340 expected below.
const char* const kUnits = R"({"g":{
    "quessaly":{"sCustomArm":"hero","sClass":"CRVSpriteRoleQuessaly","sEye":"eye","sBrain":"qu_brain","sFight":"qu_fight","sMove":"qu_walk",
                "lsAdapt":["qu_adapt"],"nType":1},
    "qu_adapt":{"nAdaptType":2,"sFight":"qu_wake","sEye":"eye"},
    "qu_wake":{"sClass":"CRVSpriteWakeQuessaly","nWakeAddDEF":300,"fWakeDamageBonus":2.5},
    "qu_brain":{"sClass":"CRVSpriteBrainQuessaly"},
    "qu_fight":{"sClass":"CRVSpriteFightHeavy"},
    "qu_walk":{"sClass":"CRVSpriteMoveVector"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// These numbers fix the timing and the defence: 5.0 with a growth factor of 1.0 gives a keeping
// time of 5 s, and the Dp of 40 becomes 340 while the bonus is on.
const char* const kServer = R"({"g":{"stance":{"SkillInjuryTimer":5.0,"GrowthFactor":1.0,"Dp":40}}})";

class QuessalyTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
        logPlugins();
    }
    // On the stage (the map is on none here), where the stance's callbacks
    // are set.
    CRVSpriteRoleQuessaly* quessaly() {
        auto* hero = fromPool<CRVSpriteRoleQuessaly>("quessaly", 500, 100, 1, "stance");
        if (hero) hero->onEnter();
        return hero;
    }
    // Frames with the brain ticking too.
    void live(CRVSpriteRoleQuessaly* hero, float seconds, const std::function<bool()>& probe = nullptr) {
        // The brain is ticked before the probe, so a probe sees what the brain decided in that
        // same frame. Tests that call run() directly leave the brain out and drive her by
        // changeAction() alone.
        run({hero}, seconds, [&] {
            if (CRVSpriteModule* brain = hero->getBrainModule()) brain->update(1 / 60.0f);
            return !probe || probe();
        });
    }
    // The order matters: waking is enabled before it is switched on, and the fight module is
    // fetched only afterwards, since before that it is still the plain one. The checks in here
    // don't stop the test, so a caller has to assert that the returned module is not null.
    static CRVSpriteWakeQuessaly* wake(CRVSpriteRoleQuessaly* hero) {
        hero->setWakeEnabled(true);
        EXPECT_TRUE(hero->setWaking(true));
        auto* module = dynamic_cast<CRVSpriteWakeQuessaly*>(hero->getFightModule());
        EXPECT_NE(module, nullptr);
        EXPECT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        return module;
    }
};

TEST_F(QuessalyTest, TheStanceRunsItsPhasesWithTheirNumbers) {
    CRVSpriteRoleQuessaly* hero = quessaly();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getDp(), 40);
    // The bonus is already known while Dp is still 40: it is held apart and added only when the
    // keeping phase begins.
    EXPECT_EQ(hero->getDefBonus(), 300) << "from the wake item";
    CRVSpriteWakeQuessaly* module = wake(hero);
    ASSERT_NE(module, nullptr);
    EXPECT_FLOAT_EQ(module->getDamageBonus(), 2.5f) << "the wake's own bonus for the Wake action";
    EXPECT_FLOAT_EQ(hero->getKeepingTime(), 5.0f) << "5 x 1^0.6";
    EXPECT_TRUE(hero->getTransformed());
    // The resistances are on as soon as the wake starts, before a single frame has run.
    EXPECT_TRUE(hero->isResistenceStatus(1));
    EXPECT_TRUE(hero->isResistenceStatus(12));

    // (time, state, Dp) as the stance runs; the cancel phase starts at the
    // keeping end and waits for the brain's WakeEnd.
    struct Seen {
        float time;
        int state;
        int dp;
        int action;
    };
    std::vector<Seen> seen;
    // Each frame is recorded and the checks come afterwards. The recorded times are readings of
    // the plugins' clock and not offsets from the wake, so running frames earlier in this test
    // would shift the whole table.
    live(hero, 9.0f, [&] {
        seen.push_back({plugins.clock, hero->getHenshinStatus(), hero->getDp(), hero->getCurrentAction()});
        return true;
    });
    // Returns the first sample at or after the given time, or the last one when the time lies
    // beyond the run. The 9 s run covers the latest time asked for, 8.90.
    auto at = [&](float t) {
        for (const Seen& s : seen)
            if (s.time >= t) return s;
        return seen.back();
    };
    struct Expect {
        float time;
        int state;
        int dp;
    };
    // The samples sit closely on both sides of each change: prepare ends at 2.18, keeping at 2.18
    // + 5.0 = 7.18, and cancel about 0.9 s later, near 8.08. State -1 means no stance, and Dp is
    // 340 only in state 1.
    const Expect expected[] = {
        {0.10f, 0, 40}, {2.15f, 0, 40}, {2.22f, 1, 340}, {7.10f, 1, 340},
        {7.22f, 2, 40}, {8.05f, 2, 40}, {8.20f, -1, 40}, {8.90f, -1, 40},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(at(e.time).state, e.state) << e.time;
        EXPECT_EQ(at(e.time).dp, e.dp) << e.time;
    }
    EXPECT_EQ(at(7.25f).action, 15) << "the brain plays WakeEnd in the cancel phase";
    EXPECT_FALSE(hero->getTransformed());
    EXPECT_FALSE(hero->isResistenceStatus(1));
    EXPECT_FALSE(hero->isResistenceStatus(12));
    // Checks that failed during the run are only collected by the fixture, so they are turned into
    // test failures here.
    for (const FailedCheck& f : failed)
        ADD_FAILURE() << f.message;
}

TEST_F(QuessalyTest, WhileSheKeepsHerStanceTheStanceActionsPlayAndHitsAreRefused) {
    CRVSpriteRoleQuessaly* hero = quessaly();
    ASSERT_NE(hero, nullptr);
    hero->changeAction(8);
    // 2.3 s is just past the 2.18 s of the prepare phase, so she is in the keeping phase with
    // almost all of its 5 s left.
    run({hero}, 2.3f);
    ASSERT_EQ(hero->getHenshinStatus(), 1);
    struct Case {
        int asked;
        int played;
    };
    // Actions 0, 2 and 10 are swapped for 54, 26 and 55. Asking for 54 directly keeps it, so the
    // swap is not applied twice, and 1 has no stance form and passes unchanged.
    const Case cases[] = {{0, 54}, {2, 26}, {10, 55}, {54, 54}, {1, 1}};
    for (const Case& c : cases) {
        hero->changeAction(c.asked);
        EXPECT_EQ(hero->getCurrentAction(), c.played) << c.asked;
    }
    hero->changeAction(23);
    EXPECT_NE(hero->getCurrentAction(), 23) << "no Hit action in the stance";
    CRVStatusParam* injured = CRVStatusParam::create();
    EXPECT_TRUE(hero->setStatus(14, injured));
    EXPECT_FALSE(hero->hasStatus(14)) << "refused, reported as taken";
    // Out of the stance the stance's actions turn back into the plain ones.
    hero->interrupt();
    ASSERT_EQ(hero->getHenshinStatus(), -1);
    const Case plain[] = {{54, 0}, {26, 2}, {55, 10}};
    for (const Case& c : plain) {
        hero->changeAction(c.asked);
        EXPECT_EQ(hero->getCurrentAction(), c.played) << c.asked;
    }
}

// Under the fight order her brain holds her ground while she is
// transformed, where it would otherwise go looking for a target.
TEST_F(QuessalyTest, UnderTheFightOrderHerBrainHoldsHerGroundInTheStance) {
    CRVSpriteRoleQuessaly* hero = quessaly();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getMoveModule(), nullptr);
    ASSERT_TRUE(hero->setTeamOrder(10003));
    struct Case {
        const char* what;
        bool stance;
        int status;
    };
    // The case without a stance has to come first, because nothing in the loop ends the stance
    // once it has begun.
    const Case cases[] = {{"no stance, no target", false, 2}, {"in the stance", true, 4}};
    for (const Case& c : cases) {
        if (c.stance) {
            hero->changeAction(8);
            // After 0.1 s she is still in the prepare phase, and stays there through the 0.2 s
            // that follow, so this shows that she holds her ground before the keeping phase
            // begins.
            run({hero}, 0.1f);
        }
        // Resetting the status makes sure that the value read below was set during this case and
        // is not left over from the one before.
        hero->getMoveModule()->setMoveStatus(0);
        live(hero, 0.2f);
        EXPECT_EQ(hero->getMoveModule()->getMoveStatus(), c.status) << c.what;
    }
}

TEST_F(QuessalyTest, AnInterruptEndsARunningStanceAndChangesNothingWithoutOne) {
    CRVSpriteRoleQuessaly* hero = quessaly();
    ASSERT_NE(hero, nullptr);
    // Without a stance: nothing.
    hero->interrupt();
    EXPECT_EQ(hero->getDp(), 40);
    EXPECT_FALSE(hero->isResistenceStatus(1));
    EXPECT_EQ(hero->getHenshinStatus(), -1);
    // In each phase: the bonus and the resistances come off at once.
    struct Case {
        const char* phase;
        float after;
    };
    // With the phase ends at 2.18, 7.18 and about 8.08, the waits of 1.0, 3.0 and 7.5 s each land
    // well inside the phase they are named for.
    const Case cases[] = {{"prepare", 1.0f}, {"keeping", 3.0f}, {"cancel", 7.5f}};
    for (const Case& c : cases) {
        // Passing through action 2 makes the following 8 a real change of action in every round,
        // whatever the round before left behind.
        hero->changeAction(2);
        hero->changeAction(8);
        run({hero}, c.after);
        ASSERT_NE(hero->getHenshinStatus(), -1) << c.phase;
        hero->interrupt();
        EXPECT_EQ(hero->getHenshinStatus(), -1) << c.phase;
        EXPECT_EQ(hero->getDp(), 40) << c.phase;
        EXPECT_FALSE(hero->isResistenceStatus(1)) << c.phase;
        EXPECT_FALSE(hero->isResistenceStatus(12)) << c.phase;
        EXPECT_FALSE(hero->getTransformed()) << c.phase;
    }
}

TEST_F(QuessalyTest, SheGoesBackToThePoolWithoutHerStanceAndKeepsHerBonusForTheNextLife) {
    CRVSpriteRoleQuessaly* hero = quessaly();
    ASSERT_NE(hero, nullptr);
    hero->changeAction(8);
    run({hero}, 3.0f);
    ASSERT_EQ(hero->getDp(), 340);
    // The extra reference keeps her alive while she goes back to the pool, so the later comparison
    // with the hero taken out again is between live objects and can't match by reused memory.
    engine::RefPtr<CRVSpriteRoleQuessaly> keep(hero);
    hero->onDeadFadeOutFinish();
    EXPECT_EQ(hero->getHenshinStatus(), -1);
    EXPECT_FALSE(hero->isResistenceStatus(1));
    auto* again = quessaly();
    ASSERT_EQ(again, hero);
    // She went back with 340, so a bonus left on her would show here, and the next stance would
    // then raise it to 640 instead of 340.
    EXPECT_EQ(again->getDp(), 40);
    EXPECT_EQ(again->getDefBonus(), 300);
    again->changeAction(8);
    run({again}, 2.3f);
    EXPECT_EQ(again->getDp(), 340) << "the next stance adds the bonus again";
}

} // namespace

} // namespace engine::test
