// The melee core: push distances and durations, push sections and chance,
// status chains (bounded), sections of bit sets and the status section.
#include "SkillsBattleFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/director/Director.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

using engine::Point;
using engine::test::TargetDummy;

// Keys are built from a field name and a suffix, the attack's action ("Fight", "Fight2") or a
// status name ("Loop", "Never"). "heavy_push" and "heavy_still" have the same push powers, so a
// difference between them comes from the bit sets added in SetUp. "Loop" names itself as its next
// status, and "Never" has odds of 0.
const char* const kUnits = R"({"g":{
    "pusher":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"heavy_push","nType":1},
    "still":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"heavy_still","nType":1},
    "chained":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"heavy_chain","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "heavy_push":{"sClass":"CRVSpriteFightHeavy","nAttackSectionLimit":3,
                  "ptPushPowerFight":"{1,3}","ptPushPowerFight2":"{1,3}"},
    "heavy_still":{"sClass":"CRVSpriteFightHeavy","ptPushPowerFight":"{1,3}","ptPushPowerFight2":"{1,3}"},
    "heavy_chain":{"sClass":"CRVSpriteFightHeavy","nAttackSectionLimit":3,"bLastHeavy":true,
                   "nStatusFight":5,"nStatusFight2":5,"fStatusTimeFight":2.5,"fStatusTimeFight2":2.5,
                   "sStatusNextFight":"Loop","sStatusNextFight2":"Loop",
                   "nStatusLoop":6,"sStatusNextLoop":"Loop",
                   "nStatusNever":4,"nStatusOddsNever":0,"sStatusNextNever":"Loop"}
}})";

class SpriteFightHeavyTest : public engine::test::SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        // Bit sets come from the XML tables only: sections {1, 3} push and
        // section 2 shakes.
        CRVSpriteConfigItem* push = CRVSpriteConfigManager::share()->getSpriteConfig(0)->find("heavy_push");
        // Bit n stands for section n, counted from 1, so bit 0 is unused: sections 1 and 3 give 2
        // + 8 = 10, and section 2 gives 4.
        const uint32_t pushes = (1u << 1) | (1u << 3);
        const uint32_t shakes = 1u << 2;
        // checkFightAction may choose either action, so both get the same sets and the tests do
        // not depend on the choice.
        for (const char* action : {"Fight", "Fight2"}) {
            push->setData(("po2PushSection" + std::string(action)).c_str(), &pushes, kConfigPowerOf2);
            push->setData(("po2AttackShake" + std::string(action)).c_str(), &shakes, kConfigPowerOf2);
        }
    }
    // Gives null when the unit's attack is of another class.
    static CRVSpriteFightHeavy* heavyOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CRVSpriteFightHeavy*>(unit->getFightModule());
    }
    // A section of the attack: the attack's action chosen, then the
    // sections counted down to the given 1-based number.
    static void enterSection(CRVSpriteFightHeavy* heavy, int number) {
        // Choosing the action comes first, as it starts the count of sections anew. Each query of
        // the limit then uses up one section, so section 3 takes two calls and section 1 takes
        // none.
        heavy->checkFightAction();
        for (int i = 1; i < number; ++i)
            heavy->isWithinAttackSectionLimit();
    }
    // Runs the target's actions to their end (the map is on no stage, so
    // they start paused).
    static void settle(engine::Node* target) {
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        // Without this the paused actions would not move at all.
        actions->resumeTarget(target);
        // A step of no time lets the actions begin before time counts. The 120 steps after it make
        // 2 s, well over the 2/7 s of the push tested here.
        actions->update(0);
        for (int i = 0; i < 120; ++i)
            actions->update(1 / 60.0f);
    }
};

TEST_F(SpriteFightHeavyTest, PushDistancesFollowThePowerAndTheTargetsPlace) {
    // The distance is the plain gap in tiles, and forward is the same gap with a sign, negative
    // for a target behind the unit.
    struct Case {
        Point power;
        float distance, forward, push;
    } cases[] = {
        {{1, 3}, 1, 1, 2},  // max of 1 and 3 - 1
        {{1, 3}, 4, 4, 1},  // the least push
        {{1, 3}, 1, -1, 0}, // behind: nothing
        {{-1, 3}, 0.5f, -0.5f, -0.5f},
        {{0, 0}, 1, 1, 0},
    };
    // The power's x is the least push and its y is the reach: at 1 tile, 3 - 1 = 2 beats 1, while
    // at 4 tiles 3 - 4 is below 1 and the push is 1. With x at -1 a target half a tile behind
    // still gets a result, and its size is the half tile, not a full one.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CRVSpriteFightHeavy::pushDistance(c.power, c.distance, c.forward), c.push)
            << c.power.x << "," << c.power.y << " at " << c.distance;
    // The duration is the size of the distance over 7 tiles a second: 3.5 / 7 = 0.5. The sign is
    // dropped, so -1.4 gives 0.2 and not a negative time.
    EXPECT_FLOAT_EQ(CRVSpriteFightHeavy::pushDuration(3.5f), 0.5f);
    EXPECT_FLOAT_EQ(CRVSpriteFightHeavy::pushDuration(-1.4f), 0.2f);
}

TEST_F(SpriteFightHeavyTest, AHitInAPushSectionPushesTheTargetAndANewPushReplacesTheOld) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("pusher", 500, 100, 1);
    auto* target = placeAs<TargetDummy>("dummy", 600, 100, -1); // one tile in front
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    ASSERT_NE(heavy, nullptr);
    // The hit is built by hand and passed straight to pushTarget, so no attack has to run and the
    // section is the one the test enters.
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = unit;

    // Section 2 is tried first, while the target has no push yet, so that the null below is a real
    // refusal.
    enterSection(heavy, 2); // not a push section
    heavy->pushTarget(hit);
    EXPECT_EQ(target->getActionByTag(1000001), nullptr);

    enterSection(heavy, 1);
    heavy->pushTarget(hit);
    auto* push = dynamic_cast<engine::FiniteTimeAction*>(target->getActionByTag(1000001));
    ASSERT_NE(push, nullptr);
    // The target stands 100 pixels or 1 tile ahead, so the push is the greater of 1 and 3 - 1, and
    // it takes 2 / 7 s.
    EXPECT_FLOAT_EQ(push->getDuration(), 2 / 7.0f); // 2 tiles
    heavy->pushTarget(hit);
    EXPECT_NE(target->getActionByTag(1000001), push); // replaced
    settle(target);
    // One push of 2 tiles leads from 600 to 800. Had the first push gone on beside the second, the
    // target would have ended further on.
    EXPECT_NEAR(target->getPositionX(), 800, 0.01f);
}

TEST_F(SpriteFightHeavyTest, AHaltedOrWakingTargetIsNotPushed) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("pusher", 500, 100, 1);
    auto* target = placeAs<TargetDummy>("dummy", 600, 100, -1);
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = unit;
    // The section is entered once for all three tries, as pushTarget does not use it up.
    enterSection(heavy, 1);
    target->halted = true;
    heavy->pushTarget(hit);
    EXPECT_EQ(target->getActionByTag(1000001), nullptr);
    target->halted = false;
    target->setWakeState(2);
    heavy->pushTarget(hit);
    EXPECT_EQ(target->getActionByTag(1000001), nullptr);
    // The same hit now pushes, which shows that the halt and the wake state were the reasons for
    // the two refusals.
    target->setWakeState(0);
    heavy->pushTarget(hit);
    EXPECT_NE(target->getActionByTag(1000001), nullptr);
}

TEST_F(SpriteFightHeavyTest, WithoutPushSectionsNoSectionPushes) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("still", 500, 100, 1);
    auto* target = placeAs<TargetDummy>("dummy", 600, 100, -1);
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = unit;
    // Section 1 pushes for the "pusher". Here the powers are set but the attack has no
    // "po2PushSection", and an absent set counts as no section.
    enterSection(heavy, 1);
    heavy->pushTarget(hit);
    EXPECT_EQ(target->getActionByTag(1000001), nullptr);
}

TEST_F(SpriteFightHeavyTest, SectionsAreTheNumbersInTheBitSet) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("pusher", 500, 100, 1);
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    // The first element is spelled out as a tuple so that the list's type can be deduced; the
    // other two follow it.
    for (auto [number, pushes, shakes] : {std::tuple{1, true, false}, {2, false, true}, {3, true, false}}) {
        enterSection(heavy, number);
        EXPECT_EQ(heavy->getAttackSerialNum(), number);
        // The action name is added to the key because each action has its own set.
        EXPECT_EQ(heavy->isEnableInThisFightSection("po2PushSection" + heavy->getFightActionName()), pushes)
            << number;
        EXPECT_EQ(heavy->isEnableInThisFightSection("po2AttackShake" + heavy->getFightActionName()), shakes)
            << number;
    }
}

TEST_F(SpriteFightHeavyTest, AStatusChainIsReadAfterItsRollAndEndsAtTheDepthLimit) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("chained", 500, 100, 1);
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    // Must run before the action name is read below, since that name completes the keys "nStatus",
    // "fStatusTime" and "sStatusNext".
    heavy->checkFightAction();
    CRVStatusParam* request = CRVStatusParam::create();
    ASSERT_TRUE(heavy->getStatusParam(request, heavy->getFightActionName()));
    EXPECT_EQ(request->kind, 5);
    EXPECT_FLOAT_EQ(request->time, 2.5f);
    EXPECT_EQ(request->host, unit);
    // "Loop" names itself with sure odds: the chain stops at the limit.
    int length = 1;
    for (const CRVStatusParam* p = request->next; p; p = p->next) {
        EXPECT_EQ(p->kind, 6);
        ++length;
    }
    // A row that names itself would be followed without end if the depth were not bounded.
    EXPECT_EQ(length, CRVSpriteFightHeavy::kStatusChainLimit);

    CRVStatusParam* never = CRVStatusParam::create();
    // Odds of 0 fail every roll. The row does name "Loop" as its next, so the null below shows
    // that the roll comes before the chain.
    EXPECT_FALSE(heavy->getStatusParam(never, "Never"));
    EXPECT_EQ(never->next, nullptr); // the chain is not read after a failed roll
    // No keys exist for this name, and that is answered with false like a failed roll.
    EXPECT_FALSE(heavy->getStatusParam(never, "Nothing"));
}

TEST_F(SpriteFightHeavyTest, AnAttackGivesItsStatusInItsStatusSectionOnly) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("chained", 500, 100, 1);
    auto* target = placeAs<TargetDummy>("dummy", 530, 100, -1);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runAttack(unit, 1 / 60.0f);
    // All three sections hit, yet one status is given, so hits and statuses are counted apart.
    ASSERT_EQ(target->seen.size(), 3u);
    ASSERT_EQ(target->statuses.size(), 1u); // the last section ("bLastHeavy")
    EXPECT_EQ(target->statuses[0].kind, 5);
    EXPECT_FLOAT_EQ(target->statuses[0].time, 2.5f);
    EXPECT_EQ(target->statuses[0].nextKind, 6);
}

TEST_F(SpriteFightHeavyTest, WithLastHeavyTheStatusSectionIsTheLast) {
    lua_CRVSpriteAI* unit = placeAs<lua_CRVSpriteAI>("chained", 500, 100, 1);
    CRVSpriteFightHeavy* heavy = heavyOf(unit);
    ASSERT_TRUE(heavy->getLastHeavy());
    // With "bLastHeavy" and a limit of 3, the effect belongs to section 3.
    for (auto [number, effect] : {std::pair{1, false}, {2, false}, {3, true}}) {
        enterSection(heavy, number);
        EXPECT_EQ(heavy->isEffectCount(), effect) << number;
    }
    // This attack has the same limit of 3 but no "bLastHeavy", and its effect belongs to section
    // 1.
    lua_CRVSpriteAI* other = placeAs<lua_CRVSpriteAI>("pusher", 500, 300, 1);
    CRVSpriteFightHeavy* first = heavyOf(other);
    for (auto [number, effect] : {std::pair{1, true}, {2, false}, {3, false}}) {
        enterSection(first, number);
        EXPECT_EQ(first->isEffectCount(), effect) << number;
    }
}

} // namespace
