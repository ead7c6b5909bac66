// The attack and its tree on a map of 100 x 50 pixel tiles: sections and
// their numbers, the shared damage bonus, the first hit's timing against
// the animation rate, visits, cooldown, reset and stop.
#include "SkillsBattleFixture.h"

#include "AudioTestSupport.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BoolAlway.h"
#include "src/battle/skills/CRVHitManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

namespace {

using engine::test::CountingAttacker;
using engine::test::RecordingPlugins;
using engine::test::SeenHit;
using engine::test::TargetDummy;

// Frames are of the unit armature's 30 per second; its Fight lasts 10.
const char* const kUnits = R"({"g":{
    "fighter":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_three","nType":1,"fAttackInterval":1.0},
    "single":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_one","nType":1},
    "whole":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_whole","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "blade":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_two","nType":4},
    "arrow":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_all","nType":4,"nAcross":2},
    "fight_two":{"nAttackTargetLimit":2},
    "fight_all":{"nAttackTargetLimit":-1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_three":{"nAttackSectionLimit":3,"fAttackFrameFight":6.5,"fAttackFrameFight2":6.5,
                   "fAttackSectionInterval":3.0},
    "fight_one":{"fAttackFrameFight":10.0,"fAttackFrameFight2":10.0},
    "fight_whole":{"nAttackSectionLimit":3,"bShareDamageBonus":false}
}})";

const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

class SpriteFightTest : public engine::test::SkillsBattleTest {
protected:
    // The 5 given to load is the same number TearDown gives to remove. The manager is shared
    // between tests, so the two must stay in step or these values would leak into the next test.
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    }
    void TearDown() override {
        CRVSpriteConfigManager::share()->remove(5);
        SkillsBattleTest::TearDown();
    }
    // An attacker at (500, 100) facing right and a dummy overlapping it.
    template <class T = lua_CRVSpriteAI> T* attacker(const char* name) {
        // The server values are applied before a test sets its own attack factor, giving the unit
        // an attack of 5 to 8. The dummy stands 30 pixels ahead. Each call overwrites m_pTarget,
        // so a test that loops must remove both units before it calls again.
        T* unit = placeAs<T>(name, 500, 100, 1);
        unit->recoverFromServer("strong");
        m_pTarget = placeAs<TargetDummy>("dummy", 530, 100, -1);
        return unit;
    }

    // Not owned; it is the dummy of the latest attacker() call, and stays null in tests that place
    // their own units.
    TargetDummy* m_pTarget = nullptr;
};

// The first hit is due at frame 6.5 and the others 3 frames apart, so the third comes no earlier
// than frame 12.5, about 0.42 s. That is after the 10-frame animation has ended at 0.33 s.
TEST_F(SpriteFightTest, ThreeSectionsHitThreeTimesWithTheirNumbersAndTheLaterFlag) {
    lua_CRVSpriteAI* unit = attacker("fighter");
    CRVSpriteFightAI* fight = fightOf(unit);
    ASSERT_NE(fight, nullptr);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    EXPECT_TRUE(fight->isFighting());
    runAttack(unit, 1 / 60.0f);
    EXPECT_FALSE(fight->isFighting());
    // The tree switches itself off when the attack ends; no call here does it.
    EXPECT_FALSE(fight->isBehaviorTreeEnabled());
    ASSERT_EQ(m_pTarget->seen.size(), 3u);
    const float interval = 3 / 30.0f;
    for (int i = 0; i < 3; ++i) {
        const SeenHit& hit = m_pTarget->seen[i];
        EXPECT_EQ(hit.serial, i + 1);
        EXPECT_EQ(hit.later, i > 0);
        // Hits fall on frame boundaries, so a gap may be longer than the interval but must not be
        // shorter.
        if (i > 0) EXPECT_GE(hit.clock - m_pTarget->seen[i - 1].clock, interval);
    }
    // The sections outlast the 10-frame animation: the attack ended with
    // the last of them.
    EXPECT_GT(m_pTarget->seen[2].clock, 10 / 30.0f);
}

// With sharing, the factor is divided by the number of sections before it multiplies the attack:
// 1.5 / 3 = 0.5 for the fighter. Without it the full 1.5 applies to every section, so 8 becomes
// 12.
TEST_F(SpriteFightTest, TheDamageBonusIsSharedAmongTheSectionsAndRoundedHalfAwayFromZero) {
    struct Case {
        const char* unit;
        float factor;
        int minAttack, maxAttack;
        float bonus;
    } cases[] = {
        {"fighter", 1.5f, 3, 4, 0.5f}, // 5 x 0.5 = 2.5 gives 3, 8 x 0.5 = 4
        {"whole", 1.5f, 8, 12, 1.5f},  // not shared: 7.5 gives 8
        {"single", 1.0f, 5, 8, 1.0f},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker(c.unit);
        unit->setAttackFactor(c.factor);
        ASSERT_TRUE(unit->fight()) << c.unit;
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        ASSERT_FALSE(m_pTarget->seen.empty()) << c.unit;
        for (const SeenHit& hit : m_pTarget->seen) {
            EXPECT_EQ(hit.minAttack, c.minAttack) << c.unit;
            EXPECT_EQ(hit.maxAttack, c.maxAttack) << c.unit;
            EXPECT_FLOAT_EQ(hit.bonus, c.bonus) << c.unit;
        }
        // Both units leave the map so that the next attacker meets only its own dummy at the same
        // spot.
        unit->removeFromParentAndCleanup(true);
        m_pTarget->removeFromParentAndCleanup(true);
    }
    // The pairs cover a tie on either side of zero, where rounding half up would give -2 for -2.5,
    // and values just short of a tie.
    for (auto [value, rounded] : {std::pair{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0}, {0.0f, 0}})
        EXPECT_EQ(roundHalfAway(value), rounded) << value;
}

// At rate 1 the hit is due after 10 / 30 = 0.333 s, at rate 0.5 after 0.667 s.
TEST_F(SpriteFightTest, TheFirstHitWaitsForTheAttackFrameAtTheAnimationRate) {
    for (float rate : {1.0f, 0.5f}) {
        lua_CRVSpriteAI* unit = attacker("single");
        unit->setActionRateFactor(rate);
        unit->setAnimationRate(rate);
        // Steps of 0.02 s do not land on either due time, so the hit comes at the next frame: 0.34
        // s and 0.68 s after the start.
        const float dt = 1 / 50.0f;
        CRVSpriteFightAI* fight = fightOf(unit);
        unit->update(dt);
        fight->update(dt); // a module clock past 0
        // Hit times are compared with this start and not with zero, since the module clock has
        // already moved.
        const float start = fight->getModuleClock();
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, dt);
        ASSERT_EQ(m_pTarget->seen.size(), 1u) << rate;
        // 10 frames at 30 a second take 1 / rate times as long.
        const float due = 10 / 30.0f / rate;
        // The hit may not come early and may be at most one frame late; the small extra allows for
        // float error in the summed clock.
        EXPECT_GT(m_pTarget->seen[0].clock - start, due) << rate;
        EXPECT_LE(m_pTarget->seen[0].clock - start, due + dt + 1e-5f) << rate;
        unit->removeFromParentAndCleanup(true);
        m_pTarget->removeFromParentAndCleanup(true);
    }
}

// The unit "whole" sets no attack frame and keeps the target found at the start, so all three
// sections hit it although it has gone. The unit "single" has its attack frame at 10 and searches
// again at the hit, finding nobody.
TEST_F(SpriteFightTest, APositiveAttackFrameLooksForTheTargetsAgainAtTheHit) {
    for (auto [name, hitsAfterLeaving] : {std::pair{"whole", 3u}, {"single", 0u}}) {
        lua_CRVSpriteAI* unit = attacker(name);
        ASSERT_TRUE(unit->fight()) << name;
        unit->enableFightBehaviorTree(true);
        // Moved after fight() has found the target but before any frame runs; moved earlier,
        // neither attack would start.
        m_pTarget->setPosition(engine::Point(2500, 100)); // out of the eye before the hit
        runAttack(unit, 1 / 60.0f);
        EXPECT_EQ(m_pTarget->seen.size(), hitsAfterLeaving) << name;
        unit->removeFromParentAndCleanup(true);
        m_pTarget->removeFromParentAndCleanup(true);
    }
}

// A visit is counted once per attack and only if damage was done, while injuries are reported for
// every damaging section. With 7 damage, three hits give one visit and three injuries of 7; with 0
// damage, neither is reported.
TEST_F(SpriteFightTest, OnlyTheFirstDamagingHitOfAnAttackVisitsTheTarget) {
    for (int damage : {0, 7}) {
        auto* unit = attacker<CountingAttacker>("fighter");
        m_pTarget->damage = damage;
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        EXPECT_EQ(m_pTarget->seen.size(), 3u);
        EXPECT_EQ(unit->attackVisits, damage > 0 ? 1 : 0);
        EXPECT_EQ(unit->injured, damage > 0 ? std::vector<float>(3, 7.0f) : std::vector<float>{});
        unit->removeFromParentAndCleanup(true);
        m_pTarget->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteFightTest, WithoutATargetNoAttackStartsAndAnInactiveModuleTicksNothing) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("fighter", 500, 100, 1);
    CRVSpriteFightAI* fight = fightOf(unit);
    // Two refused attacks follow, one without a target and one with the module inactive. Neither
    // may use up an id, so the first attack that starts gets exactly the next one.
    const int id = unit->getFightID();
    EXPECT_FALSE(unit->fight());
    EXPECT_FALSE(fight->isFighting());
    EXPECT_EQ(unit->getFightID(), id);
    placeAs<TargetDummy>("dummy", 530, 100, -1);
    unit->update(1 / 60.0f); // the unit forgets the last frame's eye query
    // A target is now in reach, so this refusal can only come from the inactive module.
    fight->setActive(false);
    EXPECT_FALSE(unit->fight());
    EXPECT_FALSE(fight->isFighting());
    fight->setActive(true);
    EXPECT_TRUE(unit->fight());
    EXPECT_EQ(unit->getFightID(), id + 1);
}

TEST_F(SpriteFightTest, AResetBreaksTheAttackAndAStopKeepsTheCooldownClock) {
    lua_CRVSpriteAI* unit = attacker("fighter");
    CRVSpriteFightAI* fight = fightOf(unit);
    // Half a second passes first so that the start time differs from zero; otherwise a stop that
    // cleared the clock could go unnoticed.
    for (int i = 0; i < 30; ++i) {
        unit->update(1 / 60.0f);
        fight->update(1 / 60.0f);
    }
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    const float started = fight->getLastFightTime();
    unit->update(1 / 60.0f);
    fight->update(1 / 60.0f);
    // One frame has run, far short of the first hit at frame 6.5, so the stopped attack leaves no
    // hits behind.
    unit->stopFight();
    EXPECT_FLOAT_EQ(fight->getLastFightTime(), started);
    EXPECT_FALSE(fight->isFighting());
    EXPECT_FALSE(fight->isPlayingFightingAction());
    EXPECT_FALSE(fight->isBehaviorTreeEnabled());
    // isCooldown answers true once the waiting time is over, so false means the unit is still
    // waiting.
    EXPECT_FALSE(fight->isCooldown()); // 1 s from the start has not passed

    // The next attack starts on a fresh tree.
    ASSERT_TRUE(unit->fight());
    // The attack was accepted although the cooldown had not passed: fight() itself does not wait
    // for it, and a caller that cares must ask isCooldown.
    unit->enableFightBehaviorTree(true);
    runAttack(unit, 1 / 60.0f);
    // All three hits belong to this attack, which shows that no section count was carried over
    // from the stopped one.
    EXPECT_EQ(m_pTarget->seen.size(), 3u);

    ASSERT_TRUE(unit->fight());
    // Unlike a stop, a reset also forgets when the last attack began and which action was chosen,
    // so the unit may attack again at once.
    unit->resetFight();
    EXPECT_FALSE(fight->isFighting());
    EXPECT_FALSE(fight->isBehaviorTreeEnabled());
    EXPECT_EQ(fight->getFightAction(), -1);
    EXPECT_TRUE(fight->isCooldown()); // the last fight time went back to the lowest
}

TEST_F(SpriteFightTest, WeaponsSkipUnitsTheyHitAndSkippedUnitsDoNotUseUpTheLimit) {
    std::vector<TargetDummy*> dummies;
    for (int i = 0; i < 5; ++i)
        dummies.push_back(placeAs<TargetDummy>("dummy", 300 + 100.0f * i, 300, -1));
    // The order of the indexes is the order in which targets are tried, and so decides who is hit
    // when a limit runs out.
    auto listOf = [&dummies](std::initializer_list<int> indexes) {
        CRVSpriteTargetList* list = CRVSpriteTargetList::create();
        for (int i : indexes)
            list->add(dummies[i]);
        return list;
    };
    // Hits per dummy in the order of placement, summed over both weapons.
    auto hitsOf = [&dummies] {
        std::vector<size_t> out;
        for (TargetDummy* d : dummies)
            out.push_back(d->seen.size());
        return out;
    };
    // Limit 2: the unit already hit is skipped and the next two are hit.
    lua_CRVSpriteAI* blade = placeAs<lua_CRVSpriteAI>("blade", 100, 100, 1);
    CRVSpriteFightAI* fight = fightOf(blade);
    // The lists are passed in directly without starting an attack, so the action check has to be
    // made by hand first.
    fight->checkFightAction();
    fight->fightAttackList(listOf({0}));
    // Dummy 0 is remembered from the list before and costs nothing; 1 and 2 use up the limit of 2,
    // leaving 3 and 4 untouched.
    fight->fightAttackList(listOf({0, 1, 2, 3, 4}));
    EXPECT_EQ(hitsOf(), (std::vector<size_t>{1, 1, 1, 0, 0}));

    // Two units across: two new units are hit, further new ones skipped.
    lua_CRVSpriteAI* arrow = placeAs<lua_CRVSpriteAI>("arrow", 100, 200, 1);
    CRVSpriteFightAI* shot = fightOf(arrow);
    shot->checkFightAction();
    // The limit of -1 does not restrict the list, but nAcross of 2 does: 4 and 3 are hit and use
    // it up, then 2 and 1 are passed over. Together with the blade's hits every dummy now has one.
    shot->fightAttackList(listOf({4, 3, 2, 1}));
    EXPECT_EQ(hitsOf(), (std::vector<size_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(arrow->getAcross(), 0);
    // Clearing the memory makes dummy 4 a new target again, but it does not give back the units
    // across, which are at 0, so the next list hits nobody.
    shot->cleanHasBeenAttack();
    shot->fightAttackList(listOf({4}));
    EXPECT_EQ(hitsOf(), (std::vector<size_t>{1, 1, 1, 1, 1}));
}

// The target's armour is 3. The first two hits use kit 2 and match 2_3_1; the second has no row of
// its own and keeps the one from index 0. The third uses kit 5 from index 2, and 5_0_1 matches
// although the armour is not 0, so 0 accepts any armour.
TEST_F(SpriteFightTest, EveryHitPlaysTheSoundAndAddsTheEffectOfTheHitTable) {
    ASSERT_TRUE(CRVHitManager::share()->loadHitText(R"(<root>
        <armatures><a name="unit">
          <action name="Fight"><u index="0" kitMaterial="2"/><u index="2" kitMaterial="5"/></action>
          <action name="Fight2"><u index="0" kitMaterial="2"/><u index="2" kitMaterial="5"/></action>
        </a></armatures>
        <reuseArmatures/>
        <armors><m name="unit" armorMaterial="3"/></armors>
        <events><e key="2_3_1" value="event:/Hit/Blade"/><e key="5_0_1" value="event:/Hit/Heavy"/></events>
        <plugins><p key="2_0_0" value="Spark"/></plugins>
      </root>)",
                                                    "hits"));
    // The test drops its own reference once the engine holds the player, and reads the calls
    // through the plain pointer, which is valid only until the engine is ended below.
    auto* player = new RecordingPlayer();
    CRVAudioEngine::sharedEngine()->setAudioPlayer(player);
    player->release();
    RecordingPlugins plugins;
    // The services point at a local object, so they must be uninstalled before this test returns.
    CRVUnitPluginServices::install(&plugins);

    lua_CRVSpriteAI* unit = attacker("fighter");
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runAttack(unit, 1 / 60.0f);
    EXPECT_EQ(player->calls,
              (std::vector<std::string>{"playEffect event:/Hit/Blade", "playEffect event:/Hit/Blade",
                                        "playEffect event:/Hit/Heavy"}));
    ASSERT_EQ(plugins.added.size(), 2u); // kit 5 names no effect
    // The attacker hosts the effect and the dummy is its target; swapping the two would attach the
    // effect to the wrong unit.
    for (const RecordingPlugins::Added& a : plugins.added) {
        EXPECT_EQ(a.name, "Spark");
        EXPECT_EQ(a.host, unit);
        EXPECT_EQ(a.target, m_pTarget);
        // A 40 x 80 target on 100 x 50 tiles is no larger than the least size.
        EXPECT_FLOAT_EQ(a.effect->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(a.effect->getScaleY(), 0.5f);
    }
    // The services, the audio engine and the hit table are shared by the whole process, so each is
    // put back for the tests that follow.
    CRVUnitPluginServices::install(nullptr);
    CRVAudioEngine::end();
    CRVHitManager::purge();
}

// The table is loaded before the dummy is placed. The entry is found by the armature name "unit"
// from sCustomArm, not by the unit's own name "dummy".
TEST_F(SpriteFightTest, UnitsTakeTheirArmourMaterialFromTheHitTable) {
    ASSERT_TRUE(CRVHitManager::share()->loadHitText(
        R"(<root><armatures/><reuseArmatures/><armors><m name="unit" armorMaterial="3"/></armors></root>)",
        "hits"));
    EXPECT_EQ(placeAs<TargetDummy>("dummy", 530, 100, -1)->getArmourMaterial(), 3);
    CRVHitManager::purge();
}

TEST_F(SpriteFightTest, AFightAbilityIsDrawnFromTheBattleGeneratorOnlyWhenTheUnitHasOne) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("fighter", 500, 100, 1);
    CRVSpriteFightAI* fight = fightOf(unit);
    RVBattleRandom* random = RVBattleRandom::shared();
    // Counts draws by replaying from an earlier seed until it matches the present one. It
    // recognises 0 to 3 draws and answers -1 beyond that. The extra draws happen in a separate
    // generator, so measuring does not disturb the battle's own.
    auto draws = [random](uint32_t from) {
        RVBattleRandom replay;
        replay.setSeed(from);
        for (int n = 0; n < 4; ++n) {
            if (replay.getSeed() == random->getSeed()) return n;
            replay.BF_rand();
        }
        return -1;
    };
    uint32_t seed = random->getSeed();
    EXPECT_EQ(fight->getAttackDelegate(0), nullptr);
    EXPECT_EQ(draws(seed), 0); // no abilities: no draw

    unit->addFightAbility({"NoSuchPlugin", 2.0f});
    // The seed is read afresh before each call, so every count covers one call only.
    seed = random->getSeed();
    EXPECT_EQ(fight->getAttackDelegate(0), nullptr);
    EXPECT_EQ(draws(seed), 1); // the share roll; a missing plugin is skipped
    seed = random->getSeed();
    RVBattleRandom next;
    next.setSeed(seed);
    // Predicts the odds roll with the same formula. A draw of 32767 gives exactly 100 and fails,
    // in which case the share roll is never made and only one draw is used.
    const bool passes = static_cast<float>(next.BF_rand()) / 32767.0f * 100 < 100;
    EXPECT_EQ(fight->getAttackDelegate(100), nullptr);
    EXPECT_EQ(draws(seed), passes ? 2 : 1); // the odds roll first
    CRVSpriteCatch::purge();
}

TEST_F(SpriteFightTest, BoolAlwayAnswersItsResultWhateverItsOneChildAnswers) {
    int ticks = 0;
    // Counts its runs, so the test can tell a child that was skipped from one that ran and failed.
    auto failing = [&ticks](void*) {
        ++ticks;
        return BehaviorTree::BT_FAILURE;
    };
    // A tree node that passes execute on to a stored function, so each case can choose what its
    // child does.
    struct Leaf : BehaviorTree::BehaviorTreeNode {
        std::function<BehaviorTree::BEHAVIOR_STATUS(void*)> run;
        BehaviorTree::BEHAVIOR_STATUS execute(void* agent) override { return run(agent); }
        void init(void*) override {}
    };
    BehaviorTree::BoolAlway yes(true);
    auto* leaf = new Leaf();
    leaf->run = failing;
    yes.addChild(leaf);
    // The child fails and the node still answers success; the tick count shows that the child
    // really ran.
    EXPECT_EQ(yes.execute(nullptr), BehaviorTree::BT_SUCCESS);
    EXPECT_EQ(ticks, 1);
    BehaviorTree::BoolAlway no(false);
    // With no child at all the node still gives its fixed answer.
    EXPECT_EQ(no.execute(nullptr), BehaviorTree::BT_FAILURE);
    auto* first = new Leaf();
    first->run = failing;
    auto* second = new Leaf();
    second->run = failing;
    no.addChild(first)->addChild(second); // two children: neither runs
    EXPECT_EQ(no.execute(nullptr), BehaviorTree::BT_FAILURE);
    // Still 1 from the first node: neither of the two leaves added a tick.
    EXPECT_EQ(ticks, 1);
}

} // namespace
