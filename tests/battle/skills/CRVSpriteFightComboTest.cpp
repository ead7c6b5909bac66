// Combos: the loop action repeating for a drawn combo count with its end
// action, the shared damage bonus and the serial numbers of the shots; the
// gun's shots per action, their loop frames and the shots shared out
// among the targets; the two barrels by turns.
#include "SkillsBattleFixture.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVSpriteFightDoubleBarrel.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/CRVSpriteFightMultiShot.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::test::SeenHit;
using engine::test::TargetDummy;

// Fight, its loop and its end, at 30 frames a second.
const char* const kComboArmature = R"(
sprite body 20x40 #808080
armature combo 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Fight frames=10
key body start=0 dur=10
movement FightLoop frames=6
key body start=0 dur=6
movement FightEnd frames=4
key body start=0 dur=4
)";

// "combo" and "no_loop" share "fight_combo" and differ only in their armature, so any difference
// between them comes from the loop and end movements. A "_F2" key gives the frame count of the
// second loop. "fight_gun_one" leaves out "nAttackTargetLimit" on purpose, to show what dividing
// does under the default limit.
const char* const kUnits = R"({"g":{
    "combo":{"sCustomArm":"combo","sEye":"eye_rect","sFight":"fight_combo","nType":1},
    "no_odds":{"sCustomArm":"combo","sEye":"eye_rect","sFight":"fight_no_odds","nType":1},
    "no_loop":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_combo","nType":1},
    "watchful":{"sCustomArm":"combo","sEye":"eye_rect","sFight":"fight_watchful","nType":1},
    "gun":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun","nType":1},
    "gun_action":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun_action","nType":1},
    "gun_two":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun_two","nType":1},
    "gun_all":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun_all","nType":1},
    "gun_one":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun_one","nType":1},
    "barrels":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_barrels","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_combo":{"sClass":"CRVSpriteFightMultiShot","ptComboNum":"{2,4}"},
    "fight_no_odds":{"sClass":"CRVSpriteFightMultiShot","ptComboNum":"{2,4}","nComboOdds":0},
    "fight_watchful":{"sClass":"CRVSpriteFightMultiShot","ptComboNum":"{3,3}","bAlwaysCombo":false},
    "fight_gun":{"sClass":"CRVSpriteFightMultiBarrel","nComboNum":3,
                 "fAttackFrameLoopFight":4.0,"fAttackFrameLoopFight_F2":8.0,
                 "fAttackFrameLoopFight2":4.0,"fAttackFrameLoopFight2_F2":8.0},
    "fight_gun_action":{"sClass":"CRVSpriteFightMultiBarrel","nComboNum":3,"nComboNumFight":2,
                        "nComboNumFight2":2},
    "fight_gun_two":{"sClass":"CRVSpriteFightMultiBarrel","nComboNum":5,"bDivideTarget":true,
                     "nAttackTargetLimit":2},
    "fight_gun_all":{"sClass":"CRVSpriteFightMultiBarrel","nComboNum":5,"bDivideTarget":true,
                     "nAttackTargetLimit":-1},
    "fight_gun_one":{"sClass":"CRVSpriteFightMultiBarrel","nComboNum":5,"bDivideTarget":true},
    "fight_barrels":{"sClass":"CRVSpriteFightDoubleBarrel","fPosOffset":0.5}
}})";

// The upper bound of 8 is the base of the maximum attack that the combo test works out for each
// shot.
const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

// A host that writes down the actions its attack plays.
class ActionNoting : public lua_CRVSpriteAI {
public:
    // The id is noted before the base class acts on it, so the list keeps the order of the
    // requests. The call has to be passed on, or the host would no longer do its own part of the
    // action change.
    void changeAction_BT(int actionId) override {
        actions.push_back(actionId);
        lua_CRVSpriteAI::changeAction_BT(actionId);
    }
    // Grows over all attacks of the host, so a test that attacks repeatedly has to clear it before
    // each round.
    std::vector<int> actions;
};

class SpriteFightComboTest : public engine::test::SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        // The resource name has to match the "sCustomArm" of the units that are to have loop and
        // end movements.
        writeResource(kComboArmature, "combo");
        loadUnits(kUnits);
        loadServerItems(kServer);
        // The generator is shared, so without a fresh seed the draws would depend on the tests
        // that ran before. The combo test relies on this sequence to meet every loop count.
        RVBattleRandom::shared()->setSeed(7);
    }
    // Places the attacker at x 500 facing the dummies, which the tests put 10 to 30 pixels in
    // front of it, and gives it the attack values of "strong".
    ActionNoting* attacker(const char* name) {
        auto* unit = placeAs<ActionNoting>(name, 500, 100, 1);
        unit->recoverFromServer("strong");
        return unit;
    }
    // A failed ASSERT leaves only this helper and the calling test goes on, so callers check the
    // number of hits themselves before they index them.
    static void attack(lua_CRVSpriteAI* unit) {
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        ASSERT_FALSE(fightOf(unit)->isFighting());
    }
    // Frames past the host's cool-down.
    static void rest(lua_CRVSpriteAI* unit) {
        // 90 steps of 1/60 s make 1.5 s. The host and its attack are both stepped, as neither
        // update is relied on to drive the other.
        for (int i = 0; i < 90; ++i) {
            unit->update(1 / 60.0f);
            fightOf(unit)->update(1 / 60.0f);
        }
    }
    // Needed between cases: each case uses the same spot, and a dummy left behind could take hits
    // meant for the next one. The units are not to be used afterwards.
    static void clear(std::vector<lua_CRVSpriteAI*> units) {
        for (lua_CRVSpriteAI* unit : units)
            unit->removeFromParentAndCleanup(true);
        endFrame();
    }
};

TEST_F(SpriteFightComboTest, AComboLoopsForItsDrawnCountAndSharesTheBonusAmongItsShots) {
    ActionNoting* unit = attacker("combo");
    unit->setAttackFactor(1.5f);
    auto* target = placeAs<TargetDummy>("dummy", 520, 100, -1);
    auto* combo = dynamic_cast<CRVSpriteFightMultiShot*>(fightOf(unit));
    ASSERT_NE(combo, nullptr);
    std::set<int> totals;
    for (int round = 0; round < 12; ++round) {
        target->seen.clear();
        unit->actions.clear();
        attack(unit);
        // "ptComboNum" (2, 4): two to four shots, so one to three loops.
        const int total = combo->getComboTotal();
        // The total counts the loops after the opening shot, not the shots, hence one less than
        // the configured range at both ends.
        ASSERT_GE(total, 1);
        ASSERT_LE(total, 3);
        totals.insert(total);
        ASSERT_EQ(target->seen.size(), static_cast<size_t>(total + 1)) << round;
        // The attack factor is split evenly: with 2 loops there are 3 shots of 0.5 each, which
        // again add up to 1.5.
        const float bonus = 1.5f / static_cast<float>(total + 1);
        for (int i = 0; i <= total; ++i) {
            EXPECT_EQ(target->seen[i].serial, i + 1);
            EXPECT_FLOAT_EQ(target->seen[i].bonus, bonus);
            // Rounded to the nearest whole number for each shot: 2 loops give 8 * 0.5 = 4, and 3
            // loops give 8 * 0.375 = 3.
            EXPECT_EQ(target->seen[i].maxAttack, static_cast<int>(8 * bonus + 0.5f));
        }
        // Fight, a FightLoop per loop, then FightEnd.
        std::vector<int> played{1};
        // For a total of 2 the expected list is 1, 12, 12, 13.
        played.insert(played.end(), total, 12);
        played.push_back(13);
        EXPECT_EQ(unit->actions, played) << round;
        // The next round's attack asserts that fight() succeeds, which needs the cool-down to be
        // over.
        rest(unit);
    }
    // All three counts have to turn up within the 12 rounds. This depends on the seed, so a change
    // in how many numbers an attack draws can fail here though the range is still right.
    EXPECT_EQ(totals, (std::set<int>{1, 2, 3}));
}

TEST_F(SpriteFightComboTest, WithoutTheOddsOrALoopActionTheComboIsOneShot) {
    struct Case {
        const char* unit;
        size_t played; // actions
    } cases[] = {
        {"no_odds", 2}, // "nComboOdds" 0: Fight, and FightEnd still closes it
        {"no_loop", 1}, // an armature without loop or end actions
    };
    for (const Case& c : cases) {
        ActionNoting* unit = attacker(c.unit);
        auto* target = placeAs<TargetDummy>("dummy", 520, 100, -1);
        attack(unit);
        EXPECT_EQ(target->seen.size(), 1u) << c.unit;
        // A total of 0 means no loop, and the opening shot then keeps the undivided bonus.
        EXPECT_EQ(dynamic_cast<CRVSpriteFightMultiShot*>(fightOf(unit))->getComboTotal(), 0) << c.unit;
        if (!target->seen.empty()) EXPECT_FLOAT_EQ(target->seen[0].bonus, 1.0f) << c.unit;
        EXPECT_EQ(unit->actions.size(), c.played) << c.unit;
        clear({unit, target});
    }
}

TEST_F(SpriteFightComboTest, ACautiousComboLoopsOnlyWhileItsEyeSeesATarget) {
    ActionNoting* unit = attacker("watchful");
    auto* target = placeAs<TargetDummy>("dummy", 520, 100, -1);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    // Stops as soon as the second shot lands, which is the one of the first loop. The check on
    // isFighting() ends the wait if the attack finishes early, so a failure doesn't hang the test.
    while (target->seen.size() < 2 && fightOf(unit)->isFighting()) {
        unit->update(1 / 60.0f);
        fightOf(unit)->update(1 / 60.0f);
    }
    target->setPosition(engine::Point(2500, 100)); // gone after the second shot
    runAttack(unit, 1 / 60.0f);
    EXPECT_EQ(target->seen.size(), 2u);
    // With "{3,3}" a target that stayed would give 1, 12, 12, 13. The second loop is dropped once
    // the target is gone, but the end action still plays.
    EXPECT_EQ(unit->actions, (std::vector<int>{1, 12, 13}));
}

TEST_F(SpriteFightComboTest, TheGunShootsItsCountAtItsLoopFrames) {
    struct Case {
        const char* unit;
        size_t shots;
        std::vector<float> gaps; // frames between shots, at least
    } cases[] = {
        {"gun", 3, {4, 8}}, // the second loop's own frame count
        {"gun_action", 2, {0}},
    };
    // "gun_action" has "nComboNum" 3 but "nComboNumFight" 2, and the count for the action wins. It
    // has no loop frames, so its gap only has to be above zero.
    for (const Case& c : cases) {
        ActionNoting* unit = attacker(c.unit);
        unit->setAttackFactor(1.2f);
        auto* target = placeAs<TargetDummy>("dummy", 520, 100, -1);
        attack(unit);
        ASSERT_EQ(target->seen.size(), c.shots) << c.unit;
        EXPECT_EQ(unit->actions.size(), 1u) << c.unit; // no loop animation
        for (size_t i = 0; i < c.shots; ++i) {
            EXPECT_FLOAT_EQ(target->seen[i].bonus, 1.2f / static_cast<float>(c.shots)) << c.unit;
            EXPECT_EQ(target->seen[i].serial, static_cast<int>(i + 1)) << c.unit;
        }
        // Shot i is measured against gaps[i - 1], so a case needs one gap fewer than it has shots.
        for (size_t i = 1; i < c.shots; ++i) {
            const float gap = target->seen[i].clock - target->seen[i - 1].clock;
            EXPECT_GT(gap, c.gaps[i - 1] / 30.0f) << c.unit << " " << i;
            // Shots can only fall on a step of 1/60 s, so up to three steps of delay are allowed:
            // 4 frames give a gap above 0.133 s and up to 0.183 s. The last term absorbs float
            // error in the summed clock.
            EXPECT_LE(gap, c.gaps[i - 1] / 30.0f + 3 / 60.0f + 1e-4f) << c.unit << " " << i;
        }
        clear({unit, target});
    }
}

TEST_F(SpriteFightComboTest, DividedShotsGoToEachTargetInTurnTheLastTakingTheRemainder) {
    struct Case {
        const char* unit;
        size_t firstShots, secondShots;
        // The cap of the target served last, read after the attack: 5 / 2 gives 2 for each, and
        // the last one gets 2 + 1 = 3.
        int lastCap;
    } cases[] = {
        {"gun_two", 2, 3, 3}, // 5 shots for 2 targets: 2, then 3
        {"gun_all", 2, 3, 3}, // a limit of -1 shares among all of them
        {"gun_one", 5, 0, 5}, // the plain attack's limit of one target
    };
    for (const Case& c : cases) {
        ActionNoting* unit = attacker(c.unit);
        auto* one = placeAs<TargetDummy>("dummy", 510, 100, -1);
        auto* other = placeAs<TargetDummy>("dummy", 530, 100, -1);
        attack(unit);
        // The eye's first target is the one shot first.
        const bool oneFirst =
            !one->seen.empty() && (other->seen.empty() || one->seen[0].clock < other->seen[0].clock);
        // The test doesn't fix which dummy the eye picks first, so the roles are assigned by the
        // clock of the first hit.
        TargetDummy* first = oneFirst ? one : other;
        TargetDummy* second = oneFirst ? other : one;
        EXPECT_EQ(first->seen.size(), c.firstShots) << c.unit;
        EXPECT_EQ(second->seen.size(), c.secondShots) << c.unit;
        // Comparing with the last hit on the first target shows that its share is used up before
        // the second is shot at, with no alternating.
        if (c.secondShots > 0) EXPECT_GT(second->seen[0].clock, first->seen.back().clock) << c.unit;
        auto* gun = dynamic_cast<CRVSpriteFightMultiBarrel*>(fightOf(unit));
        EXPECT_EQ(gun->getSameTargetCap(), c.lastCap) << c.unit;
        EXPECT_EQ(gun->getAllTarget(), nullptr) << c.unit; // let go at the attack's end
        clear({unit, one, other});
    }
}

TEST_F(SpriteFightComboTest, TheBarrelsTakeTurnsAcrossAttacksUntilAReset) {
    ActionNoting* unit = attacker("barrels");
    auto* barrels = dynamic_cast<CRVSpriteFightDoubleBarrel*>(fightOf(unit));
    ASSERT_NE(barrels, nullptr);
    // An odd number of calls, so the next turn would be -0.5. The 0.5 after the reset can
    // therefore only come from the reset, not from the turns going on.
    const float first[] = {0.5f, -0.5f, 0.5f};
    for (float offset : first)
        EXPECT_FLOAT_EQ(barrels->checkWeaponPos(), offset);
    barrels->reset();
    EXPECT_FLOAT_EQ(barrels->checkWeaponPos(), 0.5f);
    EXPECT_FLOAT_EQ(barrels->checkWeaponPos(), -0.5f);
}

} // namespace
