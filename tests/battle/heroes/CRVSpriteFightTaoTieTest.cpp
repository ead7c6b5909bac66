// The TaoTie's attack: Fight3 sucks its targets in with a chain of hits
// and may swallow ordinary units, the last section of a melee attack heals
// by a share of its damage, only Fight shakes the screen at its frame, and
// the wake empties fury and adds its once-plugins.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/CRVSpriteFightTaoTie.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// The TaoTie faces -x; its mouth is plug-in point 50.
const std::string kTaoTieArmature = bodyArmature("taotie") + "bone PlugIn_50_body body y=40\n" +
                                    movementLines({{"Born", 2, false},
                                                   {"Standby", 10, true},
                                                   {"Fight", 12, false},
                                                   {"Fight3", 12, false},
                                                   {"Run", 10, true},
                                                   {"Hit", 10, false},
                                                   {"Death", 10, false}});

// The TaoTie variants share one armature and one eye and differ mainly in their sFight entry, so
// each test changes only the numbers it is about. A frame count is divided by 30 a second:
// fSuckFrame 36 lasts 1.2 s, and three hits over it fall 0.4 s apart. sloth_fight leaves out
// nSuckAttackCount to get a suck without hits, and flood_fight joins a suck of no time with a
// million hits. Changing a number here means changing the times, positions and heals the tests
// expect.
const char* const kUnits = R"({"g":{
    "taotie":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"taotie_fight","nType":1},
    "taotie_mender":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"mender_fight",
                     "nType":1},
    "taotie_greedy":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"greedy_fight",
                     "nType":1},
    "taotie_glutton":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"glutton_fight",
                      "nType":1},
    "taotie_hero":{"sClass":"CRVSpriteHero","sCustomArm":"taotie","sEye":"eye","sFight":"taotie_fight",
                   "lsAdapt":["taotie_adapt"],"nWakeAttackCount":2,"nType":1},
    "taotie_adapt":{"nAdaptType":2,"sFight":"taotie_wake","sEye":"eye"},
    "taotie_fight":{"sClass":"CRVSpriteFightTaoTie","fSuckFrame":36.0,"nSuckAttackCount":3,"fSuckBonus":0.5,
                    "fShakeFrameForFight":6.0,"fAttackFrameFight":3.0},
    "mender_fight":{"sClass":"CRVSpriteFightTaoTie","fDamageToCure":0.1,"nAttackSectionLimit":2},
    "greedy_fight":{"sClass":"CRVSpriteFightTaoTie","fDamageToCure":0.15,"nAttackSectionLimit":2},
    "glutton_fight":{"sClass":"CRVSpriteFightTaoTie","fSuckFrame":36.0,"nSuckAttackCount":3,"fSuckBonus":0.5,
                     "nSuckSwallowOdds":100},
    "taotie_sloth":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"sloth_fight",
                    "nType":1},
    "sloth_fight":{"sClass":"CRVSpriteFightTaoTie","fSuckFrame":36.0,"fSuckBonus":0.5},
    "taotie_flood":{"sClass":"lua_CRVSpriteRole","sCustomArm":"taotie","sEye":"eye","sFight":"flood_fight",
                    "nType":1},
    "flood_fight":{"sClass":"CRVSpriteFightTaoTie","fSuckFrame":0.0,"nSuckAttackCount":1000000},
    "taotie_wake":{"sClass":"CRVSpriteFightTaoTie","nClearFuryOdds":40,"nAttackTargetLimitWake":2,
                   "lsPluginsOnce":["TaoTie_Once"]},
    "eye":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{6,2}","nUnFitGrid":3},
    "dummy":{"sCustomArm":"unit","sEye":"eye","nType":1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "hero_unit":{"sClass":"CRVSpriteHero","sCustomArm":"unit","sEye":"eye","nType":1},
    "walker":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1,"sControlled":"ctl",
              "sMove":"march"},
    "march":{"sClass":"CRVSpriteMoveTroop","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "ctl":{"sClass":"CRVSpriteControlled"}
}})";

// MinAp equals MaxAp, so an attack value is fixed and not drawn: the boss's 100 at a suck bonus of
// 0.5 gives exactly the 50 the suck test expects. npc5 differs from troop only by its NpcType, so
// that alone decides whether the same soldier is swallowed.
const char* const kServer = R"({"g":{
    "boss":{"HP":1000,"MinAp":100,"MaxAp":100},
    "troop":{"HP":1000,"MinAp":1,"MaxAp":1},
    "npc5":{"HP":1000,"MinAp":1,"MaxAp":1,"NpcType":5}
}})";

// The tests advance their own clocks by this step and give their time tolerances in multiples of
// it.
constexpr float kFrame = 1 / 60.0f;

// A seed whose next draw of the battle generator modulo m is r.
uint32_t seedDrawing(int m, int r) {
    // The draw advances the state it is given, so it works on a copy and s stays the seed from
    // before the draw. Passing s to setSeed then makes r the very next draw.
    for (uint32_t s = 1; s < 10000; ++s) {
        uint32_t next = s;
        if (nextBattleRandom(next) % m == r) return s;
    }
    // This records a failure without stopping the test, so the caller goes on with seed 0 and
    // later checks may fail as a consequence.
    ADD_FAILURE() << "no seed draws " << r << " modulo " << m;
    return 0;
}

// The attack's action choice draws once: modulo 3 it is 2 for Fight3
// (the armature has no Fight2) and 0 for Fight.
constexpr int kDrawFight = 0;
// Tests that prepare a suck assert isSuck() right afterwards, so a changed number of actions or
// order of draws shows up there and not as a puzzling hit count.
constexpr int kDrawFight3 = 2;

// Puts the armature, the unit table and the server values in place before it enters the map, so
// each test can create its units by name at once. The helpers below create a TaoTie, reach its
// attack module and bring that attack to the point just before onRealFight.
class TaoTieTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kTaoTieArmature, "taotie");
        loadUnits(kUnits);
        loadServerItems(kServer);
        enterTheMap();
    }
    // Each TaoTie stands at y 100 with the boss values. The foes are placed at the same y, so a
    // pull towards the mouth changes x only.
    lua_CRVSpriteRole* taoTieAt(const char* name, float x) {
        return bossAt<lua_CRVSpriteRole>(name, x, 100, "boss", true);
    }
    // Gives null for a null unit and for a unit whose fight module is of another class, so callers
    // check the result before using it.
    static CRVSpriteFightTaoTie* attackOf(lua_CRVSpriteAI* unit) {
        return unit ? dynamic_cast<CRVSpriteFightTaoTie*>(unit->getFightModule()) : nullptr;
    }
    // The attack chooses its action on the draw and takes the units as its
    // target list.
    static void prepare(CRVSpriteFightTaoTie* fight, int draw,
                        std::initializer_list<lua_CRVSpriteAI*> units) {
        // The seed has to be set directly before checkFightAction, because any draw in between
        // would use up the chosen one and another action could come out. The targets are handed
        // over after the choice, and the attack is then ready for onRealFight.
        setSeed(seedDrawing(3, draw));
        fight->checkFightAction();
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        for (lua_CRVSpriteAI* unit : units)
            list->add(unit);
        fight->setSpriteTarget(list);
    }
};

TEST_F(TaoTieTest, Fight3HitsEveryTargetThreeTimesOverTheSuckAndPullsOnlyTheFreeOnes) {
    lua_CRVSpriteRole* taotie = taoTieAt("taotie", 1000);
    CRVSpriteFightTaoTie* fight = attackOf(taotie);
    ASSERT_NE(fight, nullptr);
    // Its front: the collision box's left edge (it faces -x).
    const float front = taotie->getCollisionPosByDir(0, engine::Point(1, 0.5f), -1).x;
    ASSERT_NEAR(front, taotie->getCollisionAABB(0).origin.x, 0.01f);
    // The near target starts at 900, so the front has to lie beyond that for it to have any way to
    // go.
    ASSERT_GT(front, 900);
    struct Target {
        const char* what;
        float x;
        bool halted;
        bool waking;
        bool pulled;
    };
    // The far unit goes from 600 to 750, the full 150. The near one would reach 1050 but stops at
    // the front, which lies between 900 and 1000. The other two keep their place, yet are expected
    // to take all three hits.
    const Target targets[] = {
        {"far: pulled 1.5 tile widths", 600, false, false, true},
        {"near: pulled to the front", 900, false, false, true},
        {"halted: hit, not pulled", 700, true, false, false},
        {"waking: hit, not pulled", 800, false, true, false},
    };
    std::vector<TargetDummy*> dummies;
    for (const Target& t : targets) {
        TargetDummy* dummy = foeAt(t.x, 100);
        ASSERT_NE(dummy, nullptr);
        dummy->halted = t.halted;
        if (t.waking) dummy->setWakeState(2);
        dummies.push_back(dummy);
    }
    // The list keeps the order of the table, so index i means the same target in targets, dummies
    // and hitTimes.
    prepare(fight, kDrawFight3, {dummies[0], dummies[1], dummies[2], dummies[3]});
    ASSERT_TRUE(fight->isSuck());
    EXPECT_FALSE(fight->isCureAfterHit());
    EXPECT_NEAR(fight->getSuckTime(), 1.2f, 1e-4f) << "36 frames at 30 a second";
    fight->onRealFight();
    // Only pulled units count as inhaled: the far and the near one, not the halted or the waking
    // one.
    EXPECT_EQ(fight->getInhaledCount(), 2u);

    std::vector<std::vector<float>> hitTimes(dummies.size());
    float clock = 0;
    // The 1.6 s outlast the 1.2 s suck, so a fourth hit or a pull that goes on too long would
    // still be seen.
    run({taotie, dummies[0], dummies[1], dummies[2], dummies[3]}, 1.6f, [&] {
        // The clock moves before the hits are read, so a hit in the first step is stamped one
        // frame and not zero. That is why the first hit is allowed up to two frames.
        clock += kFrame;
        for (size_t i = 0; i < dummies.size(); ++i)
            while (hitTimes[i].size() < dummies[i]->seen.size())
                hitTimes[i].push_back(clock);
        return true;
    });
    for (size_t i = 0; i < dummies.size(); ++i) {
        const Target& t = targets[i];
        SCOPED_TRACE(t.what);
        ASSERT_EQ(hitTimes[i].size(), 3u);
        EXPECT_LE(hitTimes[i][0], 2 * kFrame) << "the first hit at once";
        // The later hits are measured from the first one, so the offset of the clock cancels out:
        // 0.4 s and 0.8 s after it, within one and a half frames.
        for (size_t k = 1; k < 3; ++k)
            EXPECT_NEAR(hitTimes[i][k] - hitTimes[i][0], 0.4f * static_cast<float>(k), 1.5f * kFrame);
        for (const SeenHit& hit : dummies[i]->seen) {
            EXPECT_FLOAT_EQ(hit.bonus, 0.5f) << "the suck's bonus";
            EXPECT_EQ(hit.minAttack, 50);
        }
        // At most 1.5 tile widths of 100, and never past the front.
        const float endX = t.pulled ? std::min(t.x + 150, front) : t.x;
        EXPECT_NEAR(dummies[i]->getPositionX(), endX, 0.5f);
        EXPECT_NEAR(dummies[i]->getPositionY(), 100, 0.01f);
        const bool pulled = t.pulled;
        ASSERT_EQ(dummies[i]->statuses.size(), pulled ? 1u : 0u);
        if (pulled) {
            EXPECT_EQ(dummies[i]->statuses[0].kind, 23) << "halted while pulled";
            EXPECT_LT(dummies[i]->statuses[0].time, 0) << "without a time limit";
        }
    }
    fight->interrupt();
    EXPECT_EQ(fight->getInhaledCount(), 0u);
}

// Doubling the rate halves the suck, from 1.2 s to 0.6 s, and the interval between hits follows
// from 0.4 s to 0.2 s. At rate 0 a division by the rate would give no usable time, so the plain 36
// / 30 = 1.2 s is expected.
TEST_F(TaoTieTest, TheSuckTimeFollowsTheAnimationRateAndATaoTieThatDoesNotAnimateSucksAtItsPlainFrameTime) {
    struct Case {
        float rate;
        float suckTime;
    };
    const Case cases[] = {{1, 1.2f}, {2, 0.6f}, {0, 1.2f}};
    lua_CRVSpriteRole* taotie = taoTieAt("taotie", 1000);
    CRVSpriteFightTaoTie* fight = attackOf(taotie);
    ASSERT_NE(fight, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        taotie->setAnimationRate(c.rate);
        TargetDummy* dummy = foeAt(700, 100);
        prepare(fight, kDrawFight3, {dummy});
        ASSERT_TRUE(fight->isSuck());
        EXPECT_NEAR(fight->getSuckTime(), c.suckTime, 1e-4f);
        fight->onRealFight();
        EXPECT_NEAR(fight->getHitInterval(), c.suckTime / 3, 1e-4f);
        // The same TaoTie serves all three cases, so its suck is ended before the target is
        // discarded and the next rate is set.
        fight->interrupt();
        discard(dummy);
    }
}

// The pull does not depend on the hits: with no hit count configured the unit still goes the full
// 150, from 600 to 750, and no hit is recorded.
TEST_F(TaoTieTest, WithoutSuckHitsTheTargetsArePulledButNotHit) {
    lua_CRVSpriteRole* taotie = taoTieAt("taotie_sloth", 1000);
    CRVSpriteFightTaoTie* fight = attackOf(taotie);
    ASSERT_NE(fight, nullptr);
    TargetDummy* dummy = foeAt(600, 100);
    prepare(fight, kDrawFight3, {dummy});
    ASSERT_TRUE(fight->isSuck());
    fight->onRealFight();
    run({taotie, dummy}, 1.5f);
    EXPECT_TRUE(dummy->seen.empty());
    EXPECT_NEAR(dummy->getPositionX(), 750, 0.5f);
}

// An interrupt, and a TaoTie going back to the pool, end the suck at once:
// no more hits, the pulls stop where they are, no target is held.
TEST_F(TaoTieTest, AnInterruptOrTheWayBackToThePoolEndsTheSuck) {
    struct Case {
        const char* what;
        bool toPool;
    };
    for (const Case& c : {Case{"an interrupt", false}, Case{"back to the pool", true}}) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteRole* taotie = taoTieAt("taotie", 1000);
        CRVSpriteFightTaoTie* fight = attackOf(taotie);
        ASSERT_NE(fight, nullptr);
        TargetDummy* dummy = foeAt(600, 100);
        // The reference keeps the dummy alive, so its position and recorded hits can still be read
        // after the suck has let go of it.
        engine::RefPtr<TargetDummy> keep(dummy);
        prepare(fight, kDrawFight3, {dummy});
        fight->onRealFight();
        // After 0.2 s only the hit at the start has landed, as the second is due at 0.4 s. The
        // pull is also still under way, so both have something left to be stopped.
        run({taotie, dummy}, 0.2f);
        ASSERT_EQ(dummy->seen.size(), 1u);
        ASSERT_EQ(fight->getInhaledCount(), 1u);
        if (c.toPool)
            taotie->onDeadFadeOutFinish();
        else
            fight->interrupt();
        EXPECT_EQ(fight->getInhaledCount(), 0u);
        const float stopped = dummy->getPositionX();
        EXPECT_LT(stopped, 700) << "the pull had not ended";
        // Getting the same object back is what makes the next run meaningful: leftovers of the old
        // chain or pull would act again through the reused TaoTie.
        if (c.toPool) ASSERT_EQ(taoTieAt("taotie", 1000), taotie) << "the pool hands it out again";
        // The two hits left in the chain were due at 0.4 and 0.8 s, so 1.5 s is long enough for
        // them to show if they had survived.
        run({taotie, dummy}, 1.5f);
        EXPECT_EQ(dummy->seen.size(), 1u) << "no more hits";
        EXPECT_FLOAT_EQ(dummy->getPositionX(), stopped);
        discard(dummy);
        discard(taotie);
    }
}

// A hit count no suck needs, over a suck of no time, would land every hit
// in one frame: a suck hits each target 64 times at most.
TEST_F(TaoTieTest, AHugeSuckHitCountOverNoTimeHitsEachTargetSixtyFourTimesAtMost) {
    lua_CRVSpriteRole* taotie = taoTieAt("taotie_flood", 1000);
    CRVSpriteFightTaoTie* fight = attackOf(taotie);
    ASSERT_NE(fight, nullptr);
    // With two targets the limit is shown to hold for each one separately: both take 64 hits and
    // do not share them.
    std::vector<TargetDummy*> dummies = {foeAt(700, 100), foeAt(800, 100)};
    prepare(fight, kDrawFight3, {dummies[0], dummies[1]});
    ASSERT_TRUE(fight->isSuck());
    ASSERT_FLOAT_EQ(fight->getSuckTime(), 0);
    fight->onRealFight();
    // The suck takes no time, so a few frames are enough for the whole chain to land.
    run({taotie, dummies[0], dummies[1]}, 3 * kFrame);
    for (TargetDummy* dummy : dummies)
        EXPECT_EQ(dummy->seen.size(), 64u);
    fight->interrupt();
    for (TargetDummy* dummy : dummies)
        discard(dummy);
}

// The halt a pull puts on is the TaoTie's own: however the pull ends (its
// own end, an interrupt, the end of the attack, the TaoTie going back to
// the pool) the unit is halted no more and walks on.
TEST_F(TaoTieTest, APulledUnitIsLetGoOfTheHaltHoweverThePullEnds) {
    // Itself matches none of the three calls in the loop below, so that pull simply runs out: its
    // 1.4 s are longer than the 1.2 s suck. The other ends come at 0.3 s, well inside the pull.
    enum class End { Itself, Interrupt, AttackEnd, Pool };
    struct Case {
        const char* what;
        End end;
        float before; // seconds of the pull before it is ended
    };
    const Case cases[] = {
        {"the pull runs to its end", End::Itself, 1.4f},
        {"an interrupt mid-pull", End::Interrupt, 0.3f},
        {"the attack ends mid-pull", End::AttackEnd, 0.3f},
        {"the TaoTie goes back to the pool mid-pull", End::Pool, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variant without hits is used so that only the pull acts on the unit. A real walker
        // stands in for the dummy because its own status is what gets checked.
        lua_CRVSpriteRole* taotie = taoTieAt("taotie_sloth", 1000);
        CRVSpriteFightTaoTie* fight = attackOf(taotie);
        ASSERT_NE(fight, nullptr);
        lua_CRVSpriteAI* unit = soldierAt(600, 100, "walker");
        ASSERT_NE(unit, nullptr);
        engine::RefPtr<lua_CRVSpriteAI> keep(unit);
        prepare(fight, kDrawFight3, {unit});
        ASSERT_TRUE(fight->isSuck());
        fight->onRealFight();
        ASSERT_EQ(fight->getInhaledCount(), 1u);
        EXPECT_TRUE(unit->hasStatus(23)) << "halted while pulled";
        run({taotie, unit}, c.before);
        if (c.end == End::Interrupt) fight->interrupt();
        if (c.end == End::AttackEnd) fight->setTargetNull();
        if (c.end == End::Pool) taotie->onDeadFadeOutFinish();
        // Only the unit is run from here on, so the halt must have been lifted by the end of the
        // pull itself and not by a later step of the TaoTie.
        run({unit}, 0.1f);
        EXPECT_FALSE(unit->hasStatus(23)) << "still halted";
        discard(unit);
        // In the pool case the TaoTie has already gone back, so it is not discarded a second time.
        if (c.end != End::Pool) {
            discard(taotie);
        }
    }
}

// With swallow odds of 100 the outcome depends on the kind of unit alone. One TaoTie serves all
// cases, and each case runs 1.4 s in total, longer than the 1.2 s suck, so no chain reaches into
// the next case.
TEST_F(TaoTieTest, AnOrdinaryUnitIsSwallowedAtItsFirstSuckHitAndNeverHitAgainButNoHeroOrBoss) {
    struct Case {
        const char* what;
        const char* unit;
        const char* server;
        bool swallowed;
    };
    const Case cases[] = {
        {"a soldier", "soldier", "troop", true},
        {"a hero", "hero_unit", "troop", false},
        {"a unit of NPC type 5", "soldier", "npc5", false},
    };
    lua_CRVSpriteRole* taotie = taoTieAt("taotie_glutton", 1000);
    CRVSpriteFightTaoTie* fight = attackOf(taotie);
    ASSERT_NE(fight, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteAI* unit = soldierAt(700, 100, c.unit, c.server);
        ASSERT_NE(unit, nullptr);
        // The pool reuses the object, so the pointer cannot tell whether the unit left the battle.
        // The unit ID can, as it changes when the unit goes.
        const int64_t id = unit->getUnitID();
        prepare(fight, kDrawFight3, {unit});
        ASSERT_TRUE(fight->isSuck());
        fight->onRealFight();
        // This covers the first hit, which comes at once, but not the second at 0.4 s.
        run({taotie, unit}, 0.2f);
        if (!c.swallowed) {
            run({taotie, unit}, 1.2f);
            EXPECT_EQ(unit->getUnitID(), id);
            EXPECT_TRUE(unit->getDetectable());
            EXPECT_LT(unit->getHP(), 1000) << "hit by the suck";
            discard(unit);
            continue;
        }
        // The swallow takes the place of the hit's damage. The unit cannot be detected while it
        // flies to the mouth, though it has not left the battle yet.
        EXPECT_EQ(unit->getHP(), 1000) << "no damage";
        EXPECT_FALSE(unit->getDetectable());
        run({taotie}, 0.4f); // the flight into the mouth ends
        EXPECT_NE(unit->getUnitID(), id) << "it left the battle";
        // The pool hands the unit out again where it stood while the
        // chain still runs: the chain's later hits are not for it.
        lua_CRVSpriteAI* again = soldierAt(700, 100, c.unit, c.server);
        ASSERT_EQ(again, unit) << "the pool's own unit again";
        // By now 0.6 s have passed, so the third hit, due at 0.8 s, falls inside this run. Full HP
        // shows that the chain does not take the reused object for its old target.
        run({taotie, again}, 0.8f);
        EXPECT_EQ(again->getHP(), 1000);
        discard(again);
    }
}

// The heal is worked out from the sum over both sections, 125 + 125 = 250. The last section alone
// would give only 12 at a share of 0.1, so the expected 25 also proves that the first one is
// counted.
TEST_F(TaoTieTest, TheLastSectionOfAMeleeAttackHealsByTheTruncatedShareOfItsDamage) {
    struct Case {
        const char* what;
        const char* unit;
        int heal;
    };
    const Case cases[] = {
        {"250 dealt at 0.1 heal 25", "taotie_mender", 25},
        {"250 dealt at 0.15 heal 37 (37.5 truncated)", "taotie_greedy", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteRole* taotie = taoTieAt(c.unit, 1000);
        CRVSpriteFightTaoTie* fight = attackOf(taotie);
        ASSERT_NE(fight, nullptr);
        // Half of the 1000 HP leaves room for the heal, so no upper limit can hide a wrong amount.
        taotie->setHP(500);
        TargetDummy* dummy = foeAt(950, 100);
        dummy->damage = 125;
        prepare(fight, kDrawFight, {dummy});
        ASSERT_FALSE(fight->isSuck());
        ASSERT_TRUE(fight->isCureAfterHit());
        ASSERT_EQ(fight->getSectionsLeft(), 2);
        fight->onRealFight();
        // The first of two sections only adds its 125 to the sum. The second completes it, heals
        // and sets the sum back to 0, so the next attack does not heal for this damage again.
        EXPECT_EQ(taotie->getHP(), 500) << "no cure before the last section";
        EXPECT_EQ(fight->getDamageDealt(), 125);
        ASSERT_TRUE(fight->isWithinAttackSectionLimit());
        fight->onRealFight();
        EXPECT_EQ(dummy->seen.size(), 2u);
        EXPECT_EQ(taotie->getHP(), 500 + c.heal);
        EXPECT_EQ(fight->getDamageDealt(), 0) << "the sum starts again";
        discard(dummy);
        discard(taotie);
    }
}

// Here the attack is started through fight() and the behavior tree, not through prepare, because
// the moment of the shake within the running attack is what is tested. Frame 6 at 30 a second is
// 0.2 s.
TEST_F(TaoTieTest, OnlyFightShakesTheScreenAtItsFrameAndFight3OnlyForItsSuck) {
    stageTheField();
    struct Case {
        const char* what;
        int draw;
        std::vector<float> shakes; // when a shake starts, from the attack's start
    };
    const Case cases[] = {
        {"Fight: once at frame 6", kDrawFight, {0.2f}},
        {"Fight3: the suck's own shake at the real hit", kDrawFight3, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteRole* taotie = taoTieAt("taotie", 1000);
        TargetDummy* dummy = foeAt(900, 100);
        ASSERT_NE(attackOf(taotie), nullptr);
        // The choice of action has to be the first draw after this, so nothing that draws may come
        // between the seed and fight().
        setSeed(seedDrawing(3, c.draw));
        ASSERT_TRUE(taotie->fight());
        taotie->enableFightBehaviorTree(true);
        std::vector<float> starts;
        // A start is a rise in the number of running shakes from one step to the next. The count
        // is taken over after a fall too, so a second shake that follows the end of the first is
        // still noticed.
        unsigned before = shakesRunning();
        float clock = 0;
        run({taotie, dummy}, 1.0f, [&] {
            const unsigned now = shakesRunning();
            if (now > before) starts.push_back(clock);
            before = now;
            // The clock moves after the reading, so the first step counts as time 0, which is
            // where the suck's shake is expected.
            clock += kFrame;
            return true;
        });
        ASSERT_EQ(starts.size(), c.shakes.size());
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.shakes[i], 2 * kFrame);
        attackOf(taotie)->interrupt();
        discard(dummy);
        discard(taotie);
        // Stops what still runs on the stage, so a shake from this case is not counted in the next
        // one.
        m_stage->stopAllActions();
    }
}

// Covers the attack used while waking: its target limit, the chance to empty a target's fury, and
// what closeWake does on the first and on the last of two wake attacks.
TEST_F(TaoTieTest, WakeHitsEmptyFuryByTheDrawAndEachWakeAttackButTheLastAddsTheOncePlugins) {
    logPlugins();
    lua_CRVSpriteRole* taotie = taoTieAt("taotie_hero", 1000);
    ASSERT_NE(taotie, nullptr);
    ASSERT_TRUE(taotie->setWaking(true));
    // The module is fetched only after setWaking, because the wake brings in the attack of
    // taotie_adapt, which has the fury odds and the once-plugins that taotie_fight lacks.
    CRVSpriteFightTaoTie* wake = attackOf(taotie);
    ASSERT_NE(wake, nullptr);
    wake->checkFightAction();
    EXPECT_EQ(wake->getTargetLimit(), 2) << "the wake's target limit";

    // Draws below 40 percent of 32767 empty the fury.
    struct Case {
        int draw;
        bool emptied;
    };
    // The limit is 32767 * 0.40 = 13106.8, so 13106 still empties the fury and 13107 does not. 0
    // and 32767 are the two ends of the range.
    const Case cases[] = {{0, true}, {13106, true}, {13107, false}, {32767, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        uint32_t seed = 0;
        // An exact draw is wanted here, not a remainder, so far more seeds are tried than in
        // seedDrawing. The search starts at 1, which leaves 0 free to mean that none was found.
        for (uint32_t s = 1; s < 2000000 && !seed; ++s) {
            uint32_t next = s;
            if (nextBattleRandom(next) == c.draw) seed = s;
        }
        ASSERT_NE(seed, 0u);
        TargetDummy* dummy = foeAt(950, 100);
        dummy->setFury(80);
        // The seed is set after the dummy is created and given its fury, so that the draw for the
        // fury is the first one taken from it.
        setSeed(seed);
        CRVSpriteFightParam hit;
        wake->fillFightParam(dummy, hit);
        wake->targetAcceptFight(dummy, hit);
        EXPECT_FLOAT_EQ(dummy->getFury(), c.emptied ? 0.0f : 80.0f);
        discard(dummy);
    }

    ASSERT_EQ(taotie->getWakeAttackCount(), 2);
    wake->closeWake(); // the first of two
    ASSERT_EQ(plugins.of("TaoTie_Once").size(), 1u);
    // plugins.of gives positions in the call log, so the entry itself is looked up in calls. The
    // TaoTie is both host and target: it puts the plugin on itself.
    const HeroPluginLog::Call& once = plugins.calls[plugins.of("TaoTie_Once")[0]];
    EXPECT_EQ(once.host, taotie);
    EXPECT_EQ(once.target, taotie);
    // The count of 2 is used up with this call, so the wake ends and the log must still hold the
    // single entry from the first.
    wake->closeWake(); // the last ends the wake
    EXPECT_EQ(plugins.of("TaoTie_Once").size(), 1u) << "none after the last";
}

} // namespace

} // namespace engine::test
