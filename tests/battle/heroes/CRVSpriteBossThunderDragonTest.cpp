// The thunder dragon: its birth and roar, the supers its brain starts and
// ends after finished attacks (by damage, attack count and rage time), the
// super attack's two actions with their combos and areas, and a battle
// against a small army to the end.
#include "HeroesBattleFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/CRVSpriteBossThunderDragon.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/core/behaviour/Delay.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// The dragon faces -x; its collision box stands on its position.
const std::string kThunderArmature = bodyArmature("thunder") + movementLines({{"Born", 6, false},
                                                                              {"Standby", 10, true},
                                                                              {"Fight", 6, false},
                                                                              {"Super", 12, false},
                                                                              {"Super4", 12, false},
                                                                              {"Death", 6, false}});

// The dragons share body, eye and normal attack and differ in their brain or super set. "thunder"
// switches after three attacks, and its rage time of 1000 seconds outlasts the tests, so time
// cannot start a super there. "thunder_blood" reacts to a lost tenth of its HP, "thunder_plain"
// keeps the brain's defaults, and "thunder_minus" has the brain of "thunder" but combo counts
// below 0. The super set hangs on the lsAdapt entry, whose sFight names it.
const char* const kUnits = R"({"g":{
    "thunder":{"sClass":"CRVSpriteBossThunderDragon","sCustomArm":"thunder","sEye":"t_eye","sFight":"t_fight",
               "sBrain":"t_brain","lsAdapt":["t_adapt"],"nType":1,"fAnimationScale":2.0},
    "thunder_blood":{"sClass":"CRVSpriteBossThunderDragon","sCustomArm":"thunder","sEye":"t_eye",
                     "sFight":"t_fight","sBrain":"t_brain_blood","lsAdapt":["t_adapt"],"nType":1},
    "thunder_plain":{"sClass":"CRVSpriteBossThunderDragon","sCustomArm":"thunder","sEye":"t_eye",
                     "sFight":"t_fight","sBrain":"t_brain_plain","lsAdapt":["t_adapt"],"nType":1},
    "t_adapt":{"nAdaptType":3,"sFight":"t_super","sEye":"t_eye"},
    "t_eye":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{6,2}","nUnFitGrid":3},
    "t_fight":{"sClass":"CRVSpriteFightAI","bAlwaysDetection":true},
    "t_super":{"sClass":"CRVSpriteFightThunderDragonSuper","nAttackTargetLimit":-1,"fQTETimeSuper":1.5,"fQTETimeSuper4":2.5,
               "nComboNumSuper":0,"nComboNumSuper4":3,"fAttackFrameSuperLoop":3.0,"fAttackFrameSuperLoop4":3.0},
    "thunder_minus":{"sClass":"CRVSpriteBossThunderDragon","sCustomArm":"thunder","sEye":"t_eye",
                     "sFight":"t_fight","sBrain":"t_brain","lsAdapt":["t_adapt_minus"],"nType":1},
    "t_adapt_minus":{"nAdaptType":3,"sFight":"t_super_minus","sEye":"t_eye"},
    "t_super_minus":{"sClass":"CRVSpriteFightThunderDragonSuper","nAttackTargetLimit":-1,
                     "nComboNumSuper":-1,"nComboNumSuper4":-3,"fAttackFrameSuperLoop":3.0,
                     "fAttackFrameSuperLoop4":3.0},
    "t_brain":{"sClass":"CRVSpriteBrainThunderDragon","nSwitchAttackCount":3,"fRageTime":1000.0},
    "t_brain_blood":{"sClass":"CRVSpriteBrainThunderDragon","fBloodRate":0.1,"fRageTime":1000.0},
    "t_brain_plain":{"sClass":"CRVSpriteBrainThunderDragon"},
    "dummy":{"sCustomArm":"unit","sEye":"t_eye","nType":1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"t_eye","nType":1}
}})";

// MinAp equals MaxAp in each entry, so an attack value of 50 or 1 does not depend on a draw. The
// boss's 10000 HP turn a blood rate of 0.1 into a threshold of 1000 damage. NpcType 5 is what
// keeps "boss_hidden" from being born by itself.
const char* const kServer = R"({"g":{
    "boss":{"HP":10000,"MinAp":50,"MaxAp":50,"MaxAttackDistance":600,"AttackInterval":0.2},
    "boss_hidden":{"HP":10000,"MinAp":50,"MaxAp":50,"NpcType":5},
    "troop":{"HP":200,"MinAp":1,"MaxAp":1}
}})";

// A team whose fight mode the test sets.
class ModeTeam : public CRVGangUp {
public:
    int getFightMode() const override { return mode; }
    int mode = 0;
};

// A dummy in a team.
class TeamedDummy : public TargetDummy {
public:
    // The pointer is not owned: whoever sets it must keep the team alive for as long as the dummy
    // may be asked for it.
    CRVGangUp* getTeam() const override { return team; }
    CRVGangUp* team = nullptr;
};

class ThunderDragonTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kThunderArmature, "thunder");
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
    // From the pool at (x, y) facing -x, not yet born.
    CRVSpriteBossThunderDragon* thunderAt(const char* name, float x, float y, const char* server = "boss") {
        return bossAt<CRVSpriteBossThunderDragon>(name, x, y, server, false);
    }
    // Gives null while the normal attack set is in place, so the tests use it both to reach the
    // super set and to ask which of the two sets is current.
    static CRVSpriteFightThunderDragonSuper* superOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CRVSpriteFightThunderDragonSuper*>(unit->getFightModule());
    }
    // The attacks the dragon plays (F a normal one, S a super), in order,
    // over the frames.
    std::string attacksOver(CRVSpriteBossThunderDragon* unit, lua_CRVSpriteAI* foe, int frames,
                            const std::function<void(int)>& onAttack = nullptr) {
        std::string kinds;
        // An attack counts on the frame where the current action changes to 1, 35 or 38, not on
        // each frame it lasts. Two equal attacks in a row are told apart only because another
        // action is seen between them. The start value -1 matches no action, so an attack already
        // playing on the first frame is counted too.
        int last = -1;
        runWithBrains({unit, foe}, 1 / 60.0f, frames, [&] {
            const int now = unit->getCurrentAction();
            if (now != last && (now == 1 || now == 35 || now == 38)) {
                kinds += now == 1 ? 'F' : 'S';
                // The callback gets the attack's number counted from 1, so a caller that compares
                // it with 0 never acts.
                if (onAttack) onAttack(static_cast<int>(kinds.size()));
            }
            last = now;
            // The probe never asks to stop: the run takes its full number of frames.
            return true;
        });
        return kinds;
    }
};

TEST_F(ThunderDragonTest, ItStaysHiddenUntilItsBirthAndRoarsASecondLater) {
    struct Case {
        const char* server;
        bool bornByItself;
    };
    for (const Case& c : {Case{"boss", true}, Case{"boss_hidden", false}}) {
        SCOPED_TRACE(c.server);
        CRVSpriteBossThunderDragon* unit = thunderAt("thunder", 1500, 20, c.server);
        ASSERT_NE(unit, nullptr);
        // The flag is cleared before onEnter, since entering is what hides an unborn dragon and
        // settles whether it will be born without help.
        unit->setHasBorn(false);
        unit->onEnter();
        EXPECT_FALSE(unit->isVisible());
        EXPECT_EQ(unit->isAutoBorn(), c.bornByItself);
        // Six frames are 0.1 s: enough for the birth to begin, and well short of the roar, which
        // must still be waiting under its tag.
        runWithBrains({unit}, 1 / 60.0f, 6);
        EXPECT_EQ(unit->isVisible(), c.bornByItself);
        EXPECT_EQ(unit->isBornVisible(), c.bornByItself);
        EXPECT_EQ(unit->getCurrentAction() == 4, c.bornByItself);
        EXPECT_EQ(unit->getActionByTag(CRVSpriteBossThunderDragon::kRoarTag) != nullptr, c.bornByItself);
        // Together with the first 6 frames this makes 72, or 1.2 s, which passes the roar's one
        // second. For the hidden dragon the tag was empty before and simply stays so.
        runWithBrains({unit}, 1 / 60.0f, 66);
        EXPECT_EQ(unit->getActionByTag(CRVSpriteBossThunderDragon::kRoarTag), nullptr) << "roared";
        // The hidden dragon has no birth of its own, but the Born action shows it whoever starts
        // it.
        if (!c.bornByItself) {
            unit->changeAction(4); // something else plays Born
            EXPECT_TRUE(unit->isVisible());
        }
        discard(unit);
    }
}

TEST_F(ThunderDragonTest, AChosenSuperSwapsInTheSuperSetAndTheNextFinishedAttackEndsIt) {
    CRVSpriteBossThunderDragon* unit = thunderAt("thunder", 1500, 20);
    ASSERT_NE(unit, nullptr);
    CRVSpriteFightModule* normal = unit->getFightModule();
    ASSERT_EQ(superOf(unit), nullptr);
    struct Step {
        const char* what;
        int combo; // the super combo before the call
        int n;     // changeFightSuper(n)
        int current;
        bool superSet;
        int attackCount;
        int bloodDamage;
    };
    // The blow gives the damage counter a value above 0, so that the steps below can tell a
    // counter that was kept from one that was cleared.
    strike(unit, 400);
    // getAttackCount adds one and returns the new count while no super is current; peekAttackCount
    // reads without adding. Two calls therefore leave a count of 2, and the checks in the loop
    // must use the peek or they would change what they measure.
    for (int i = 0; i < 2; ++i)
        unit->getAttackCount();
    ASSERT_EQ(unit->peekAttackCount(), 2);
    ASSERT_GT(unit->getDamageSinceBloodSuper(), 0);
    const int blood = unit->getDamageSinceBloodSuper();
    // The steps run in order on one dragon, each from the state the last one left. With a combo
    // stage of 3 due, asking for super 4 gives current super 3 and touches neither set nor
    // counters. Then -1 starts super 1 and clears the blood damage but keeps the count of 2, 0
    // restores the normal set, and 4 and 5 bring the super set with the count back at 0.
    const Step steps[] = {
        {"a stage due takes precedence", 3, 4, 3, false, 2, blood},
        {"blood", 0, -1, 1, true, 2, 0},
        {"the saved set back", 0, 0, 0, false, 2, 0},
        {"rage: the count starts afresh", 0, 4, 4, true, 0, 0},
        {"super 5 clears the count too", 0, 5, 5, true, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The combo stage is set for this one call and cleared right after, so that it cannot take
        // precedence in the next step as well.
        unit->setSuperCombo(s.combo);
        unit->changeFightSuper(s.n);
        unit->setSuperCombo(0);
        EXPECT_EQ(unit->getCurrentSuper(), s.current);
        EXPECT_EQ(superOf(unit) != nullptr, s.superSet);
        EXPECT_EQ(unit->peekAttackCount(), s.attackCount);
        EXPECT_EQ(unit->getDamageSinceBloodSuper(), s.bloodDamage);
        if (s.n == 4) EXPECT_FLOAT_EQ(unit->getRageTime(), 0);
        if (s.n == 0) EXPECT_EQ(unit->getFightModule(), normal);
    }
    // Super 5 is still current from the last step. The call must not count, and the 1 returned at
    // the end of the test confirms it: counting goes on from 0.
    EXPECT_EQ(unit->getAttackCount(), 0) << "no count while a super is current";
    // A stage still due blocks the end, and the refused call changes nothing: the same call
    // succeeds once the stage is 0.
    unit->setSuperCombo(2);
    EXPECT_FALSE(unit->endSuper()) << "not while a combo stage is due";
    unit->setSuperCombo(0);
    EXPECT_TRUE(unit->endSuper());
    EXPECT_EQ(unit->getFightModule(), normal);
    EXPECT_FALSE(unit->endSuper()) << "nothing left to end";
    EXPECT_EQ(unit->getAttackCount(), 1);
}

TEST_F(ThunderDragonTest, TheBrainStartsSupersByDamageAttackCountAndRageTime) {
    struct Case {
        const char* what;
        const char* unit;
        int hitOnAttack; // a blow of 1500 when this attack starts (0: none)
        std::string attacks;
    };
    const Case cases[] = {
        // A rage super every third finished normal attack: the count starts
        // afresh with each one.
        {"attack count", "thunder", 0, "FFFSFFFSFF"},
        // More than a tenth of the HP lost: a blood super after the next
        // finished attack, and no other super meanwhile.
        {"blood", "thunder_blood", 3, "FFFSFFF"},
        // The defaults: a rage super after every finished normal attack,
        // since any time exceeds 0 seconds.
        {"defaults", "thunder_plain", 0, "FSFSFS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same seed for each case keeps the draws repeatable, so a difference in the attack
        // order comes from the brain's settings.
        setSeed(99);
        CRVSpriteBossThunderDragon* unit = thunderAt(c.unit, 1500, 20);
        ASSERT_NE(unit, nullptr);
        // The birth is marked as done, so the run starts with fighting and not with the Born
        // action.
        unit->setHasBorn(true);
        ASSERT_TRUE(unit->setTeamOrder(10003));
        TargetDummy* foe = foeAt(1200, 20);
        std::string seen = attacksOver(unit, foe, 60 * 12, [&](int n) {
            // 1500 is more than the 1000 that a blood rate of 0.1 allows on 10000 HP. The blow
            // falls as the third attack starts, and the super waits for that attack to finish:
            // FFF, then S.
            if (n == c.hitOnAttack) strike(unit, 1500);
        });
        // Twelve seconds may hold more attacks than the expected string, so the surplus is cut
        // off. A run with too few keeps its shorter length and still fails the comparison.
        seen.resize(std::min(seen.size(), c.attacks.size()));
        EXPECT_EQ(seen, c.attacks);
        discard(foe);
        discard(unit);
    }
}

TEST_F(ThunderDragonTest, SuperHitsTheStripAheadOnceAndSuper4TheWholeScreenFourTimes) {
    // Seeds whose first draw picks Super (below half of 32767) or Super4.
    struct Case {
        uint32_t seed;
        int number;
        int action;
        float window;
        int hitsNear; // on the foe in the strip ahead
        int hitsFar;  // on the foe beyond the strip, still on screen
    };
    const Case cases[] = {
        {0u, 1, 35, 1.5f, 1, 0},
        {5012u, 4, 38, 2.5f, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        CRVSpriteBossThunderDragon* unit = thunderAt("thunder", 1500, 20);
        ASSERT_NE(unit, nullptr);
        unit->setHasBorn(true);
        // From 1500, facing -x, the foes stand 500 and 1100 pixels ahead and 200 behind. The strip
        // of Super takes in the first and not the second, while Super4 reaches the three of them.
        TargetDummy* ahead = foeAt(1000, 20);
        TargetDummy* beyond = foeAt(400, 20);
        TargetDummy* behind = foeAt(1700, 20);
        // The 4 asks for a rage super and puts the super set in place. It does not choose Super4:
        // whether number 1 or 4 is played is drawn when the fight starts.
        unit->changeFightSuper(4);
        CRVSpriteFightThunderDragonSuper* super = superOf(unit);
        ASSERT_NE(super, nullptr);
        // The seed is set after the units and the super set are made, so the choice of the super
        // takes the first draw from it.
        setSeed(c.seed);
        // The draw is worked out here by hand. Seed 0 gives 2531011 >> 16 = 38, below 16384, so
        // Super. Seed 5012 gives 1075164167 >> 16 = 16405, which is not below, so Super4.
        ASSERT_EQ((static_cast<int>(((c.seed * 214013u + 2531011u) >> 16) & 0x7fff) < 16384), c.number == 1)
            << "the seed's first draw";
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        EXPECT_EQ(super->getSuperNumber(), c.number);
        EXPECT_EQ(super->getFightAction(), c.action);
        EXPECT_FLOAT_EQ(super->getQTEWindow(), c.window);
        // The run stops on the frame the super ends; 600 frames, or 10 s, are the upper limit if
        // it never does.
        runWithBrains({unit, ahead, beyond, behind}, 1 / 60.0f, 600, [&] { return super->isFighting(); });
        EXPECT_FALSE(super->isFighting());
        // The hits are the first one plus the combos set in the configuration: 0 + 1 for Super and
        // 3 + 1 for Super4.
        EXPECT_EQ(static_cast<int>(ahead->seen.size()), c.hitsNear);
        EXPECT_EQ(static_cast<int>(beyond->seen.size()), c.hitsFar);
        EXPECT_EQ(static_cast<int>(behind->seen.size()), c.number == 4 ? c.hitsFar : 0)
            << "behind the dragon";
        for (lua_CRVSpriteAI* u :
             {static_cast<lua_CRVSpriteAI*>(ahead), static_cast<lua_CRVSpriteAI*>(beyond),
              static_cast<lua_CRVSpriteAI*>(behind), static_cast<lua_CRVSpriteAI*>(unit)})
            discard(u);
    }
}

// A super's combo count below 0 is no combo: the one hit takes the whole
// attack factor (a count of -1 left the bonus divided by 0, one below
// that turned it negative).
TEST_F(ThunderDragonTest, ASuperComboCountBelowZeroIsNoComboAndItsHitTakesTheWholeFactor) {
    struct Case {
        const char* what;
        const char* unit;
        uint32_t seed; // its first draw picks Super (0) or Super4 (5012)
        int number;
        int combos;
        float bonus; // of the attack factor
    };
    // The bonus is one share of combos + 1 hits: three combos make four hits of 0.25 each,
    // together the whole factor. Counts of -1 and -3 are taken as 0, which leaves one hit with a
    // share of 1.
    const Case cases[] = {
        {"Super, three combos", "thunder", 5012u, 4, 3, 0.25f},
        {"Super, none", "thunder", 0u, 1, 0, 1.0f},
        {"Super, -1", "thunder_minus", 0u, 1, 0, 1.0f},
        {"Super4, -3", "thunder_minus", 5012u, 4, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRVSpriteBossThunderDragon* unit = thunderAt(c.unit, 1500, 20);
        ASSERT_NE(unit, nullptr);
        unit->changeFightSuper(4);
        CRVSpriteFightThunderDragonSuper* super = superOf(unit);
        ASSERT_NE(super, nullptr);
        setSeed(c.seed);
        // Called directly, this makes the draw and sets number, combos and bonus without a fight
        // being started.
        super->checkFightAction();
        ASSERT_EQ(super->getSuperNumber(), c.number);
        EXPECT_EQ(super->getComboTotal(), c.combos);
        EXPECT_FLOAT_EQ(super->getDamageBonus(), c.bonus * unit->getAttackFactor());
        // With an attack factor of 0 the comparison of the bonus would hold for any share, so the
        // factor has to be above 0 for it to mean something.
        EXPECT_GT(unit->getAttackFactor(), 0);
        discard(unit);
    }
}

TEST_F(ThunderDragonTest, Super4DealsOneToTeamsInFightModeOne) {
    CRVSpriteBossThunderDragon* unit = thunderAt("thunder", 1500, 20);
    ASSERT_NE(unit, nullptr);
    unit->changeFightSuper(4);
    CRVSpriteFightThunderDragonSuper* super = superOf(unit);
    ASSERT_NE(super, nullptr);
    struct Case {
        int superNumber;
        int mode;
        int minAttack;
    };
    // Super4 and mode 1 must come together. The other rows change the mode or the super alone, and
    // the attack of 50 stays.
    const Case cases[] = {{4, 1, 1}, {4, 0, 50}, {4, 2, 50}, {1, 1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        engine::RefPtr<ModeTeam> team(new ModeTeam());
        // This gives up the reference that came with new, so the RefPtr is left to hold the team.
        // The foe has only a plain pointer to it and is discarded before the RefPtr goes out of
        // scope.
        team->release();
        team->mode = c.mode;
        auto* foe = foeAt<TeamedDummy>(1000, 20);
        foe->team = team.get();
        // The number is set by hand, so no draw takes part and the rule is tested apart from the
        // choice of the super.
        super->setSuperNumber(c.superNumber);
        CRVSpriteFightParam param;
        param.m_pAttacker = unit;
        param.m_nMinAttack = 50;
        param.m_nMaxAttack = 50;
        super->targetAcceptFight(foe, param);
        ASSERT_EQ(foe->seen.size(), 1u);
        EXPECT_EQ(foe->seen[0].minAttack, c.minAttack);
        EXPECT_EQ(foe->seen[0].maxAttack, c.minAttack);
        discard(foe);
    }
}

TEST_F(ThunderDragonTest, TheDragonFightsASmallArmyToTheEnd) {
    setSeed(2024);
    CRVSpriteBossThunderDragon* unit = thunderAt("thunder", 1500, 20);
    ASSERT_NE(unit, nullptr);
    unit->setHasBorn(false);
    ASSERT_TRUE(unit->setTeamOrder(10003));
    std::vector<lua_CRVSpriteAI*> units = {unit};
    for (float x : {1100.0f, 1200.0f, 1300.0f}) {
        lua_CRVSpriteAI* soldier = soldierAt(x, 20);
        ASSERT_NE(soldier, nullptr);
        units.push_back(soldier);
    }
    std::string attacks;
    int last = -1;
    // The run ends when no soldier has HP left, or after 1200 frames, which are 20 s. The search
    // starts at the second unit because the dragon is the first.
    runWithBrains(units, 1 / 60.0f, 60 * 20, [&] {
        const int now = unit->getCurrentAction();
        // As in attacksOver, an attack is noted only on the frame where the action changes into
        // it.
        if (now != last && (now == 1 || now == 35 || now == 38)) attacks += now == 1 ? 'F' : 'S';
        last = now;
        return std::any_of(units.begin() + 1, units.end(), [](lua_CRVSpriteAI* s) { return s->getHP() > 0; });
    });
    EXPECT_TRUE(unit->isVisible()) << "born by itself";
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_LE(units[i]->getHP(), 0) << "every soldier falls";
    EXPECT_NE(attacks.find('F'), std::string::npos) << attacks;
    EXPECT_NE(attacks.find('S'), std::string::npos) << attacks;
}

} // namespace

} // namespace engine::test
