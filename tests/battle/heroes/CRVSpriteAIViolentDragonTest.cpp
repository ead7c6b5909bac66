// The violent dragon: the stun steps and the run it counts from the damage
// it takes, its three skills and their areas, its brain's branches, and a
// battle against a small army to the end.
#include "HeroesBattleFixture.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/CRVSpriteAIViolentDragon.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/behaviour/ProbabilityNode.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// The dragon faces -x (its skills reach to its left).
const std::string kDragonArmature = bodyArmature("dragon") + movementLines({{"Born", 2, false},
                                                                            {"Standby", 10, true},
                                                                            {"Sleep", 10, true},
                                                                            {"Stun", 10, true},
                                                                            {"Death", 6, false},
                                                                            {"Jump", 9, false},
                                                                            {"Fight_01", 12, false},
                                                                            {"Fight_02", 6, false},
                                                                            {"Fight_03", 12, false},
                                                                            {"Fight_04", 12, false}});

// Only "dragon" has a brain; the others act just when a test drives them. "dragon_kin" differs by
// its nType of 2, and "dragon_wary" by its own stun step and run threshold: with 10000 HP it steps
// every 500 damage and runs below 8000.
const char* const kUnits = R"({"g":{
    "dragon":{"sClass":"CRVSpriteAIViolentDragon","sCustomArm":"dragon","sEye":"dragon_eye",
              "sFight":"dragon_fight","sBrain":"dragon_brain","nType":1},
    "dragon_kin":{"sClass":"CRVSpriteAIViolentDragon","sCustomArm":"dragon","sEye":"dragon_eye",
                  "sFight":"dragon_fight","nType":2},
    "dragon_wary":{"sClass":"CRVSpriteAIViolentDragon","sCustomArm":"dragon","sEye":"dragon_eye",
                   "sFight":"dragon_fight","nType":1,"nPreStunHPReduce":500,"nRunHPPercent":80},
    "dragon_eye":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{6,2}","nUnFitGrid":3},
    "dragon_fight":{"sClass":"CRVSpriteFightViolentDragon","fFight_01_CD":2.0,"fFight_01_AttackTime":0.1,
                    "fFight_03_CD":3.0,"fFight_03_AttackTime":0.3,"fFight_04_CD":4.0,
                    "fFight_04_AttackTime":0.2,"nBurnProbability":30},
    "dragon_brain":{"sClass":"CRVSpriteBrainViolentDragon"},
    "dummy":{"sCustomArm":"unit","sEye":"dragon_eye","nType":1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"dragon_eye","nType":1}
}})";

// The attack range of 60 to 70 is what the smash test expects to find in the hit it deals. The
// interval of 0.5 is multiplied by a skill's cooldown factor, so a factor of 2.0 means a pause of
// one second.
const char* const kServer = R"({"g":{
    "boss":{"HP":10000,"MinAp":60,"MaxAp":70,"MaxAttackDistance":600,"AttackInterval":0.5},
    "boss_small":{"HP":3000,"MinAp":60,"MaxAp":60,"MaxAttackDistance":600,"AttackInterval":0.5},
    "troop":{"HP":100,"MinAp":1,"MaxAp":1}
}})";

// The skills' weights (smashing, spitfire, pick-fly) of the dragons
// "dragon_w0" ... that the weighted choice is tried with.
struct Weights {
    int smashing, spitfire, pickFly;
};
// The first three rows leave one skill to choose, which makes the weighted choice certain. The
// last two leave none, once with zeros and once with negative numbers. The skill test reads these
// rows by index, so their order is part of its expectations.
const Weights kWeights[] = {{1, 0, 0}, {0, 5, 0}, {0, 0, 2}, {0, 0, 0}, {-1, -3, 0}};

// Builds one dragon and one fight entry per row, since the weights belong to the fight entry. Each
// piece begins with a comma, so the text only fits behind an existing entry: SetUp inserts it
// after the last one of kUnits.
std::string weightedDragons() {
    std::string items;
    for (size_t i = 0; i < std::size(kWeights); ++i) {
        const std::string n = std::to_string(i);
        const Weights& w = kWeights[i];
        items +=
            ",\"dragon_w" + n +
            "\":{\"sClass\":\"CRVSpriteAIViolentDragon\",\"sCustomArm\":\"dragon\",\"sEye\":\"dragon_eye\","
            "\"sFight\":\"fight_w" +
            n + "\",\"nType\":1}";
        items += ",\"fight_w" + n +
                 "\":{\"sClass\":\"CRVSpriteFightViolentDragon\",\"fFight_01_CD\":2.0,\"fFight_01_"
                 "AttackTime\":0.1,"
                 "\"fFight_03_CD\":3.0,\"fFight_03_AttackTime\":0.3,\"fFight_04_CD\":4.0,"
                 "\"fFight_04_AttackTime\":0.2,\"nFight_01_Probability\":" +
                 std::to_string(w.smashing) + ",\"nFight_03_Probability\":" + std::to_string(w.spitfire) +
                 ",\"nFight_04_Probability\":" + std::to_string(w.pickFly) + "}";
    }
    return items;
}

// A dummy that the first hit kills.
class MortalDummy : public TargetDummy {
public:
    // The base records the hit before the HP drops to 0, so the test can still count it. The unit
    // is thus dead while the attack that struck it is still at work.
    bool acceptFight(CRVSpriteFightParam* param) override {
        TargetDummy::acceptFight(param);
        setHP(0);
        return true;
    }
};

class ViolentDragonTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kDragonArmature, "dragon");
        std::string units = kUnits;
        // The last "}}" closes the group and the whole object, so the new entries land inside "g".
        // Closing braces added together at the end of kUnits would move this point.
        units.insert(units.rfind("}}"), weightedDragons());
        loadUnits(units);
        loadServerItems(kServer);
        // The random function is set for the class and not for one tree, so it would outlast this
        // test. TearDown takes it out again.
        BehaviorTree::ProbabilityNode::setRandFunc(&BF_rand_0_1);
    }
    void TearDown() override {
        BehaviorTree::ProbabilityNode::setRandFunc(nullptr);
        HeroesBattleTest::TearDown();
    }
    // The unit entry picks the class, eye and fight module, while the server entry picks HP and
    // attack power. The same dragon can therefore be tried with 10000 or 3000 HP.
    CRVSpriteAIViolentDragon* dragonAt(const char* name, float x, float y, const char* server = "boss") {
        return bossAt<CRVSpriteAIViolentDragon>(name, x, y, server, true);
    }
    // Gives null if the unit's fight module is of another class.
    static CRVSpriteFightViolentDragon* attackOf(lua_CRVSpriteAI* dragon) {
        return dynamic_cast<CRVSpriteFightViolentDragon*>(dragon->getFightModule());
    }
};

// A hit raises the stun count by at most one, when the total damage exceeds (count + 1) times the
// step. With a step of 1000, 2500 gives count 1, the next 100 makes 2600 > 2000 and gives 2, and
// another 100 makes 2700, short of 3000. A hit that starts the run advances the count too, but
// raises the run flag in place of the stun flag.
TEST_F(ViolentDragonTest, DamageStepsFlagStunsAndTheFirstFallBelowTheThresholdFlagsTheRunOnce) {
    struct Hit {
        int damage;
        bool stun;     // flagged by this hit
        bool run;      // flagged by this hit
        int stunCount; // after the hit
    };
    struct Case {
        const char* what;
        const char* unit;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"three hits pass the first step on the third",
         "dragon",
         {{400, false, false, 0}, {400, false, false, 0}, {300, true, false, 1}}},
        {"one big hit advances one step; the next catches up",
         "dragon",
         {{2500, true, false, 1}, {100, true, false, 2}, {100, false, false, 2}}},
        {"a total equal to a step is not past it", "dragon", {{1000, false, false, 0}, {1, true, false, 1}}},
        {"the run hit flags no stun but counts the step; later hits stun again",
         "dragon",
         {{4000, true, false, 1},
          {1500, false, true, 2},
          {800, true, false, 3},
          {100, true, false, 4},
          {100, true, false, 5},
          {100, true, false, 6},
          {100, false, false, 6}}},
        {"the unit's own step and threshold",
         "dragon_wary",
         {{400, false, false, 0}, {200, true, false, 1}, {1500, false, true, 2}, {100, true, false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRVSpriteAIViolentDragon* dragon = dragonAt(c.unit, 2000, 150);
        ASSERT_NE(dragon, nullptr);
        ASSERT_EQ(dragon->getMaxHP(), 10000);
        int total = 0;
        for (const Hit& h : c.hits) {
            const int before = dragon->getHP();
            EXPECT_FALSE(strike(dragon, h.damage));
            total += h.damage;
            EXPECT_EQ(dragon->getHP(), before - h.damage) << h.damage;
            EXPECT_EQ(dragon->getDamageTaken(), total);
            // The flags are read before they are lowered below, so each expectation speaks of this
            // hit alone and not of one left over from an earlier hit.
            EXPECT_EQ(dragon->isTimeToStun(), h.stun) << h.damage;
            EXPECT_EQ(dragon->isTimeToRun(), h.run) << h.damage;
            EXPECT_EQ(dragon->getStunCount(), h.stunCount) << h.damage;
            dragon->setIsTimeToStun(false); // as the brain's branches do
            dragon->setIsTimeToRun(false);
        }
        dragon->removeFromParentAndCleanup(true);
    }
}

// The border is below zero, not at zero. A dragon at 0 HP still takes the 5 and goes to -5; from
// there the 3000 changes neither HP, total, count nor flag. The two units differ only in the
// answer to the blow that takes them below zero.
TEST_F(ViolentDragonTest, AHitOnADragonBelowZeroIsRefusedAndOnlyTheKinAnswerTheKillingBlow) {
    struct Case {
        const char* unit;
        bool answerBelowZero;
    };
    for (const Case& c : {Case{"dragon", false}, Case{"dragon_kin", true}}) {
        SCOPED_TRACE(c.unit);
        CRVSpriteAIViolentDragon* dragon = dragonAt(c.unit, 2000, 150);
        ASSERT_NE(dragon, nullptr);
        EXPECT_FALSE(strike(dragon, 10000)) << "exactly 0 is taken and answers false";
        EXPECT_EQ(dragon->getHP(), 0);
        EXPECT_EQ(strike(dragon, 5), c.answerBelowZero);
        EXPECT_EQ(dragon->getHP(), -5);
        const int total = dragon->getDamageTaken();
        const int count = dragon->getStunCount();
        dragon->setIsTimeToStun(false);
        EXPECT_FALSE(strike(dragon, 3000)) << "refused";
        EXPECT_EQ(dragon->getHP(), -5);
        EXPECT_EQ(dragon->getDamageTaken(), total);
        EXPECT_EQ(dragon->getStunCount(), count);
        EXPECT_FALSE(dragon->isTimeToStun());
        dragon->removeFromParentAndCleanup(true);
    }
}

TEST_F(ViolentDragonTest, ADragonTakenAgainFromThePoolCountsAfresh) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    ASSERT_NE(dragon, nullptr);
    // The first hit passes the step of 1000 and gives count 1. The second brings the total to 5500
    // and the HP to 4500, under half of 10000, so it starts the run and makes the count 2.
    strike(dragon, 2500);
    strike(dragon, 3000); // below half: the run
    ASSERT_TRUE(dragon->hasRan());
    ASSERT_EQ(dragon->getStunCount(), 2);
    // Raised by hand so that the check further down has something to see cleared.
    dragon->setRunActionFinish(true);
    dragon->reset();
    dragon->recover();
    // Looked at before recoverFromServer, so the scale must already be right by the time recover
    // returns.
    EXPECT_FLOAT_EQ(dragon->getScaleX(), 5.25f);
    EXPECT_FLOAT_EQ(dragon->getScaleY(), 5.25f);
    dragon->recoverFromServer("boss");
    EXPECT_EQ(dragon->getStunCount(), 0);
    EXPECT_EQ(dragon->getDamageTaken(), 0);
    EXPECT_FALSE(dragon->isTimeToStun());
    EXPECT_FALSE(dragon->isTimeToRun());
    EXPECT_FALSE(dragon->isRunActionFinish());
    EXPECT_FALSE(dragon->hasRan());
    // Leaves 4000 of 10000 HP. The run could not be flagged here if the mark that it already ran
    // had survived the pool.
    strike(dragon, 6000);
    EXPECT_TRUE(dragon->isTimeToRun()) << "it runs again in its new life";
}

TEST_F(ViolentDragonTest, TheSmashHitsTheNearAreaStunsTheFarStripAndHoldsNoUnitAfterwards) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    ASSERT_NE(dragon, nullptr);
    auto* nearOnly = foeAt(1700, 150);         // the near area only
    auto* both = foeAt<MortalDummy>(1600, 60); // both areas; the hit kills it
    auto* farOnly = foeAt(1000, 60);           // the far strip only
    auto* outside = foeAt(300, 150);           // neither
    auto* survivor = foeAt(2300, 150);         // the near area reaches behind the dragon too
    std::vector<TargetDummy*> foes = {nearOnly, both, farOnly, outside, survivor};
    // Ends the frame before the reference counts are taken, so that references held only for the
    // frame do not enter the baseline.
    endFrame();
    std::vector<unsigned> counts;
    for (TargetDummy* foe : foes)
        counts.push_back(foe->retainCount());
    CRVSpriteFightViolentDragon* attack = attackOf(dragon);
    ASSERT_NE(attack, nullptr);
    // Setting the skill and calling onRealFight applies the hit at once, without playing an action
    // or waiting for the attack time. Skill 44 is the smash, 46 the spitfire and 47 the pick-fly.
    attack->setCurrentSkill(44);
    attack->onRealFight();
    endFrame(); // the frame's target lists go
    struct Expected {
        TargetDummy* foe;
        size_t hits;
        std::vector<int> statuses;
    };
    // The order follows the list of foes, because the reference counts are compared by index. The
    // unit standing in both areas gets the hit but no stun: the hit has killed it before the far
    // strip is dealt with. The one in the far strip alone is stunned without being hit.
    const Expected expected[] = {
        {nearOnly, 1, {}}, {both, 1, {}}, {farOnly, 0, {1}}, {outside, 0, {}}, {survivor, 1, {}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        ASSERT_EQ(e.foe->seen.size(), e.hits);
        if (e.hits) {
            EXPECT_EQ(e.foe->seen[0].minAttack, 60);
            EXPECT_EQ(e.foe->seen[0].maxAttack, 70);
            EXPECT_EQ(e.foe->seen[0].attacker, dragon);
        }
        std::vector<int> kinds;
        for (const TargetDummy::Status& s : e.foe->statuses)
            kinds.push_back(s.kind);
        EXPECT_EQ(kinds, e.statuses);
        EXPECT_EQ(e.foe->retainCount(), counts[i]) << "let go, dead or alive";
    }
    // The attack must not keep the units it smashed, or a dead one would stay referenced by it.
    EXPECT_EQ(attack->getSmashedCount(), 0u);
    EXPECT_LE(both->getHP(), 0);
}

TEST_F(ViolentDragonTest, SpitfireBurnsByTheBattleDrawsAndPickFlyJacksEveryoneItHits) {
    // For each seed, as many targets burn as its next three draws fall
    // below 30 (draw % 100 against the burn chance).
    for (uint32_t s : {1u, 7u, 12345u, 0xdeadbeefu}) {
        SCOPED_TRACE(s);
        CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
        ASSERT_NE(dragon, nullptr);
        std::vector<TargetDummy*> inFire = {foeAt(1000, 150), foeAt(1500, 160), foeAt(2150, 170)};
        TargetDummy* beyond = foeAt(700, 150);
        uint32_t expectSeed = s;
        int burns = 0;
        for (int i = 0; i < 3; ++i) {
            // Repeats the battle's generator: the state wraps at 32 bits and bits 16 to 30 form
            // the draw. From seed 1 the draws are 41, 18467 and 6334, which give 41, 67 and 34
            // modulo 100. None is below 30, so nobody burns for that seed.
            expectSeed = expectSeed * 214013u + 2531011u;
            burns += static_cast<int>((expectSeed >> 16) & 0x7fff) % 100 < 30 ? 1 : 0;
        }
        // Seeded only after all units are placed, so that nothing drawn during their creation can
        // shift the three draws worked out above.
        setSeed(s);
        CRVSpriteFightViolentDragon* attack = attackOf(dragon);
        attack->setCurrentSkill(46);
        attack->onRealFight();
        int burned = 0;
        for (TargetDummy* foe : inFire) {
            EXPECT_EQ(foe->seen.size(), 1u);
            for (const TargetDummy::Status& st : foe->statuses) {
                EXPECT_EQ(st.kind, 2);
                ++burned;
            }
        }
        EXPECT_EQ(burned, burns);
        // Equal seeds prove exactly three draws: a target that does not burn still uses one, and
        // the foe out of reach uses none. An extra draw would shift all later random choices of
        // the battle.
        EXPECT_EQ(seed(), expectSeed) << "one draw per target";
        EXPECT_TRUE(beyond->seen.empty());
        // The next seed places its units on the same spots. Foes left standing would be hit as
        // well and use up draws of their own.
        for (TargetDummy* foe : inFire)
            discard(foe);
        discard(beyond);
        discard(dragon);
    }

    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    // The pick-fly reaches less far than the fire: 1300 is out of its area, though the fire hits
    // as far as 1000. Its status does not hang on a draw, so no seed is set.
    TargetDummy* lifted = foeAt(1750, 220);
    TargetDummy* tooFar = foeAt(1300, 150);
    attackOf(dragon)->setCurrentSkill(47);
    attackOf(dragon)->onRealFight();
    ASSERT_EQ(lifted->seen.size(), 1u);
    ASSERT_EQ(lifted->statuses.size(), 1u);
    EXPECT_EQ(lifted->statuses[0].kind, 13);
    EXPECT_TRUE(tooFar->seen.empty());
}

TEST_F(ViolentDragonTest, WithoutABattleMapEachSkillLogsItsAssertLineAndHitsNothing) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    ASSERT_NE(dragon, nullptr);
    // Taking a unit off the map gives up the map's reference. These two keep the dragon and the
    // foe alive for the rest of the test.
    engine::RefPtr<CRVSpriteAIViolentDragon> keep(dragon);
    engine::RefPtr<TargetDummy> foe(foeAt(1700, 150));
    dragon->removeFromParentAndCleanup(false);
    foe->removeFromParentAndCleanup(false);
    dropMap();
    struct Case {
        int skill;
        const char* operation;
    };
    const Case cases[] = {
        {44, "executeSkillsSmashing"}, {46, "executeSkillsSpitfire"}, {47, "executeSkillsPickFly"}};
    for (const Case& c : cases) {
        // Cleared for each skill, so the single entry expected below belongs to this skill and
        // names its own method.
        failed.clear();
        attackOf(dragon)->setCurrentSkill(c.skill);
        attackOf(dragon)->onRealFight();
        ASSERT_EQ(failed.size(), 1u) << c.operation;
        EXPECT_EQ(failed[0].operation, c.operation);
        EXPECT_EQ(failed[0].message, "");
        EXPECT_NE(failed[0].file.find("CRVSpriteAIViolentDragon"), std::string::npos);
    }
    EXPECT_TRUE(foe->seen.empty());
}

TEST_F(ViolentDragonTest, EachSkillPlaysItsActionsWithItsOwnCooldownAndHitDelay) {
    // By the weights of kWeights, in its order.
    struct Case {
        const char* what;
        std::vector<int> actions; // played in this order
        float cooldown;
        bool hits;
    };
    const Case cases[] = {
        {"smashing", {44}, 2.0f, true},
        {"spitfire", {45, 46}, 3.0f, true},
        {"pick-fly", {47}, 4.0f, true},
        {"no weight: no skill", {}, 1.0f, false},
        {"negative weights count as none", {}, 1.0f, false},
    };
    // Guards only the number of rows. Swapping two rows in one table still compiles and pairs a
    // skill with the wrong expectations.
    static_assert(std::size(cases) == std::size(kWeights));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        CRVSpriteAIViolentDragon* dragon = dragonAt(("dragon_w" + std::to_string(i)).c_str(), 2000, 150);
        ASSERT_NE(dragon, nullptr);
        TargetDummy* foe = foeAt(1800, 160); // in every skill's area
        CRVSpriteFightViolentDragon* attack = attackOf(dragon);
        ASSERT_TRUE(dragon->fight());
        dragon->enableFightBehaviorTree(true);
        std::vector<int> played;
        // At most 600 frames, which is ten seconds; the callback ends the run as soon as the
        // attack is over. The rows without a skill must end too, so a dragon with nothing to
        // choose does not stay stuck in its fight.
        runWithBrains({dragon, foe}, 1 / 60.0f, 600, [&] {
            const int now = dragon->getCurrentAction();
            // An action lasts many frames but is noted once, when it differs from the last one
            // noted. The spitfire therefore appears as 45, 46 and the others as one number.
            if ((now >= 44 && now <= 47) && (played.empty() || played.back() != now)) played.push_back(now);
            return attack->isFighting();
        });
        EXPECT_FALSE(attack->isFighting());
        EXPECT_EQ(played, c.actions);
        // The factor comes from the fight entry of the skill that was played, for example 3.0 from
        // fFight_03_CD for the spitfire. Without a skill it is 1.
        EXPECT_FLOAT_EQ(attack->getCooldownFactor(), c.cooldown);
        EXPECT_EQ(!foe->seen.empty(), c.hits);
        discard(foe);
        discard(dragon);
    }
}

// Action 46 is the second part of the spitfire. Asking for it directly leaves the skill at 44, so
// the hit keeps the smash's areas; the way to skill 46 shown here is through 45, when that action
// finishes.
TEST_F(ViolentDragonTest, AFight3StartedAnotherWayKeepsTheCurrentSkill) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    CRVSpriteFightViolentDragon* attack = attackOf(dragon);
    attack->changeSpriteAction(44);
    EXPECT_EQ(attack->getCurrentSkill(), 44);
    attack->changeSpriteAction(46);
    EXPECT_EQ(attack->getCurrentSkill(), 44);
    attack->changeSpriteAction(45);
    EXPECT_EQ(attack->getCurrentSkill(), 45);
    dragon->onActionFinish(dragon, 45);
    EXPECT_EQ(attack->getCurrentSkill(), 46);
}

// What the brain made the dragon do, frame by frame.
struct Played {
    std::vector<int> actions; // each change of action, in order
    // Times on the clock below at which an attack began. Action 46 is left out because it
    // continues the attack that 45 started.
    std::vector<float> attackStarts;
    float clock = 0;
    // Meant to be called once per frame. The clock advances even when the action stays the same,
    // so start times remain true. An action played twice in a row without another between counts
    // once.
    void see(lua_CRVSpriteAI* unit, float dt) {
        clock += dt;
        const int now = unit->getCurrentAction();
        if (!actions.empty() && actions.back() == now) return;
        actions.push_back(now);
        if (now == 44 || now == 45 || now == 47) attackStarts.push_back(clock);
    }
    int count(int action) const {
        return static_cast<int>(std::count(actions.begin(), actions.end(), action));
    }
};

TEST_F(ViolentDragonTest, TheBrainSleepsWithoutAFoeAndAttacksOneOnceItsAttackHasCooledDown) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    ASSERT_NE(dragon, nullptr);
    Played played;
    const float dt = 1 / 60.0f;
    // The comma expression calls see and then yields true, which keeps the run going for all its
    // frames.
    runWithBrains({dragon}, dt, 30, [&] { return played.see(dragon, dt), true; });
    EXPECT_EQ(dragon->getCurrentAction(), CRVSpriteAIViolentDragon::kActionSleep);
    EXPECT_TRUE(played.attackStarts.empty());

    TargetDummy* foe = foeAt(1800, 160);
    runWithBrains({dragon, foe}, dt, 600, [&] { return played.see(dragon, dt), true; });
    ASSERT_GE(played.attackStarts.size(), 3u) << "it attacks again and again";
    // Each skill's cooldown factor times the attack interval of 0.5 s lies
    // between the end of one attack and the start of the next.
    const float leastGap = 0.5f * 2.0f;
    for (size_t i = 1; i < played.attackStarts.size(); ++i)
        EXPECT_GE(played.attackStarts[i] - played.attackStarts[i - 1], leastGap) << i;
    EXPECT_FALSE(foe->seen.empty());
}

TEST_F(ViolentDragonTest, AStunHoldsTheDragonForFiveSecondsOfTheTreesClock) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150);
    ASSERT_NE(dragon, nullptr);
    const float dt = 1 / 60.0f;
    runWithBrains({dragon}, dt, 10);
    // One point past the first step of 1000; exactly 1000 would not stun.
    strike(dragon, 1001);
    ASSERT_TRUE(dragon->isTimeToStun());
    Played played;
    runWithBrains({dragon}, dt, 10, [&] { return played.see(dragon, dt), true; });
    EXPECT_EQ(dragon->getCurrentAction(), CRVSpriteAIViolentDragon::kActionStun);
    // With the 10 frames before, this makes 280 frames or about 4.7 seconds, still inside the
    // stun. The 60 that follow bring it to 340 frames, about 5.7 seconds, safely past the five.
    runWithBrains({dragon}, dt, 60 * 5 - 30);
    EXPECT_EQ(dragon->getCurrentAction(), CRVSpriteAIViolentDragon::kActionStun) << "still stunned";
    // The flag stays up for the whole stun and falls at its end, so it tells that a stun is
    // pending or under way.
    EXPECT_TRUE(dragon->isTimeToStun());
    runWithBrains({dragon}, dt, 60);
    EXPECT_FALSE(dragon->isTimeToStun());
    EXPECT_EQ(dragon->getCurrentAction(), CRVSpriteAIViolentDragon::kActionSleep);
}

TEST_F(ViolentDragonTest, TheRunIsThreeHopsOfThreeTilesToTheRight) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 1000, 150);
    ASSERT_NE(dragon, nullptr);
    const float dt = 1 / 60.0f;
    runWithBrains({dragon}, dt, 10);
    strike(dragon, 6000);
    ASSERT_TRUE(dragon->isTimeToRun());
    Played played;
    // Ends when the brain lowers the run flag, with eight seconds as the limit. The flag falls
    // before the last hop has finished moving, which is why the position is read only later.
    runWithBrains({dragon}, dt, 60 * 8, [&] { return played.see(dragon, dt), dragon->isTimeToRun(); });
    EXPECT_FALSE(dragon->isTimeToRun());
    EXPECT_EQ(played.count(CRVSpriteAIViolentDragon::kActionJump), 3);
    EXPECT_FALSE(dragon->isRunActionFinish());
    runWithBrains({dragon}, dt, 120); // the last hop's move ends
    // Three hops of three tiles, each 100 wide, take the dragon from 1000 to 1900. The height must
    // not change.
    EXPECT_NEAR(dragon->getPositionX(), 1000 + 3 * 3 * 100, 0.5f);
    EXPECT_NEAR(dragon->getPositionY(), 150, 0.01f);
    strike(dragon, 3500); // below half again
    EXPECT_FALSE(dragon->isTimeToRun()) << "it runs once";
}

// The run zooms the battle out to 0.75 and makes the armies wait. A dragon
// that a script takes out of the battle in mid-run lets them go on and the
// camera back to 1; one that dies keeps them waiting for the battle's end.
TEST_F(ViolentDragonTest, ADragonTakenOutInMidRunLetsTheBattleGoOnAtItsScale) {
    // The camera is shared, so it is dropped before and after the test to keep its zoom from
    // passing between tests.
    CRVCamera::purge();
    engine::RefPtr<lua_CRVParallaxNode> parallax(lua_CRVParallaxNode::create());
    parallax->addChild(m_pField);
    lua_CRVParallaxNode::m_bIsEnter = true;
    enterTheMap();
    engine::RefPtr<CRVGangUp> army(new CRVGangUp());
    // A new object starts with one reference and the RefPtr adds its own. Giving up the first
    // leaves the RefPtr as the sole owner.
    army->release();
    army->init();
    m_pField->getFriends().push_back(army.get());
    const float dt = 1 / 60.0f;
    auto frames = [&](std::vector<lua_CRVSpriteAI*> units, float seconds) {
        runWithBrains(units, dt, static_cast<int>(seconds / dt), [&] {
            // The zoom runs as an action on the parallax node, and actions of a node that is not
            // running are paused. Resuming it each frame lets the scale move.
            engine::Director::sharedDirector()->getActionManager()->resumeTarget(parallax.get());
            return true;
        });
    };
    const struct {
        const char* what;
        std::function<void(CRVSpriteAIViolentDragon*)> leave;
        bool waitingAfter;
        float scaleAfter; // 0: not looked at
    } cases[] = {
        {"given back by a script",
         [](CRVSpriteAIViolentDragon* d) {
             // What "giveBackToSpriteCatch" does.
             d->setActive(false);
             d->changeAction(-1);
             d->stopAllActions();
             CRVSpriteCatch::share()->giveBack(d);
             d->removeFromParentAndCleanup(false);
         },
         false, 1.0f},
        {"trashed", [](CRVSpriteAIViolentDragon* d) { d->trashNow(); }, false, 1.0f},
        {"killed",
         [&](CRVSpriteAIViolentDragon* d) {
             // One more than its HP takes the dragon to -1. The frames after it let the brain act
             // on the death before the checks.
             strike(d, d->getHP() + 1);
             frames({d}, 0.5f);
         },
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each round with the army free, so a waiting army can only be the work of this
        // dragon's run.
        army->waiting(false);
        CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 1000, 150);
        ASSERT_NE(dragon, nullptr);
        // Leaving the battle takes the dragon off the map, but it is still questioned afterwards,
        // so the test holds a reference.
        engine::RefPtr<CRVSpriteAIViolentDragon> keep(dragon);
        frames({dragon}, 0.2f);
        strike(dragon, 6000);
        frames({dragon}, 1.2f);
        ASSERT_TRUE(dragon->isTimeToRun()) << "in mid-run";
        EXPECT_TRUE(army->isWaiting());
        EXPECT_NEAR(parallax->getScaleX(), 0.75f, 1e-3f);
        c.leave(dragon);
        // No unit is driven here, only time passes. The armies and the camera must be released by
        // the act of leaving, as the dragon's brain no longer runs.
        frames({}, 1.5f);
        EXPECT_EQ(army->isWaiting(), c.waitingAfter);
        if (c.scaleAfter > 0) EXPECT_NEAR(parallax->getScaleX(), c.scaleAfter, 1e-3f);
        // Holds for the killed dragon as well: the army keeps waiting, but this dragon no longer
        // counts as the one holding it.
        EXPECT_FALSE(dragon->runHoldsBattle());
        if (dragon->getParent()) dragon->removeFromParentAndCleanup(false);
        // The killed dragon's round makes no promise about the scale, so it is put back by hand.
        parallax->SetScale(1.0f);
    }
    // A dragon given back outside its run leaves the armies as they are.
    CRVSpriteAIViolentDragon* idle = dragonAt("dragon", 1000, 150);
    ASSERT_NE(idle, nullptr);
    // The army is set waiting by something other than the dragon. An idle dragon that released it
    // on leaving would undo a wait it never began.
    army->waiting(true);
    idle->trashNow();
    EXPECT_TRUE(army->isWaiting());

    // The field's list was given the army's pointer, so it is taken out before the RefPtr lets the
    // army go. The static flag and the field's parent are undone too, for the tests that follow.
    std::erase(m_pField->getFriends(), army.get());
    lua_CRVParallaxNode::m_bIsEnter = false;
    m_pField->removeFromParentAndCleanup(false);
    CRVCamera::purge();
}

TEST_F(ViolentDragonTest, TheDragonFightsASmallArmyToTheEnd) {
    CRVSpriteAIViolentDragon* dragon = dragonAt("dragon", 2000, 150, "boss_small");
    ASSERT_NE(dragon, nullptr);
    std::vector<lua_CRVSpriteAI*> soldiers;
    for (float x : {1700.0f, 1780.0f, 1860.0f}) {
        lua_CRVSpriteAI* soldier = soldierAt(x, 150);
        ASSERT_NE(soldier, nullptr);
        soldiers.push_back(soldier);
    }
    // Fixes the battle's draws, so the fight takes the same course each time.
    setSeed(2024);
    std::vector<lua_CRVSpriteAI*> units = {dragon};
    units.insert(units.end(), soldiers.begin(), soldiers.end());
    const float dt = 1 / 60.0f;
    Played played;
    // The army's archers, out of its reach, shoot 150 a second at it.
    float sinceVolley = 0;
    runWithBrains(units, dt, 60 * 25, [&] {
        played.see(dragon, dt);
        sinceVolley += dt;
        // The limit of 900 lies under half of 3000, so the volleys push the dragon into its run.
        // They cannot kill it: the last one can fall at 901 HP at the lowest and leaves 751. Its
        // death is kept for the blow after the battle.
        if (sinceVolley >= 1.0f && dragon->getHP() > 900) {
            sinceVolley = 0;
            strike(dragon, 150);
        }
        return true;
    });
    for (lua_CRVSpriteAI* soldier : soldiers)
        EXPECT_LE(soldier->getHP(), 0) << "every soldier falls";
    EXPECT_GE(played.count(CRVSpriteAIViolentDragon::kActionStun), 1);
    EXPECT_EQ(played.count(CRVSpriteAIViolentDragon::kActionJump), 3);
    EXPECT_EQ(dragon->getCurrentAction(), CRVSpriteAIViolentDragon::kActionSleep) << "no foe left";
    strike(dragon, dragon->getHP() + 1);
    // Goes on with the same record, so the death is added behind the deeds of the battle and its
    // place at the end can be checked.
    runWithBrains({dragon}, dt, 60, [&] { return played.see(dragon, dt), true; });
    // What it did, without its stand-bys and the pauses between hops: it
    // fought, slept once the soldiers were gone, was stunned, ran, and died
    // last.
    std::vector<int> deeds;
    for (int a : played.actions)
        if (a != -1 && a != CRVSpriteAIViolentDragon::kActionStandby) deeds.push_back(a);
    ASSERT_FALSE(deeds.empty());
    EXPECT_EQ(deeds.back(), CRVSpriteAIViolentDragon::kActionDeath);
    // The first sleep divides the fight from what follows. A stun or a hop before it would fail
    // the check below, so stronger volleys or tougher soldiers can upset this test although the
    // dragon behaves as it should.
    const auto firstSleep = std::find(deeds.begin(), deeds.end(), CRVSpriteAIViolentDragon::kActionSleep);
    ASSERT_NE(firstSleep, deeds.end());
    EXPECT_TRUE(std::all_of(deeds.begin(), firstSleep, [](int a) { return a >= 44 && a <= 47; }))
        << "attacks until the army is gone";
    EXPECT_TRUE(std::none_of(firstSleep, deeds.end(), [](int a) { return a >= 44 && a <= 47; }))
        << "no attack on nobody";
    // The record adds an entry for each change of action, so a dragon that left its death action
    // and entered it again would count twice.
    EXPECT_EQ(played.count(CRVSpriteAIViolentDragon::kActionDeath), 1);
}

} // namespace

} // namespace engine::test
