// Brains: the soldier brain's order branches, its birth and death, and the
// tick interval of every brain.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/CRVSpriteBrainWeaponVariants.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::test::UnitsBattleTest;

// Every action the soldier brain plays.
const char* const kSoldierArmature = R"(
sprite body 20x40 #808080
armature soldier 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Death frames=4
key body start=0 dur=4
movement Born frames=2
key body start=0 dur=2
movement Defend frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Disappear frames=4
key body start=0 dur=4
)";

// "brain" names no class: the unit falls back to the soldier brain.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sBrain":"brain"},
    "walk":{"sClass":"StatusLogMove"},
    "brain":{},
    "axe":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"once"},
    "dart":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"throw","nAcross":0},
    "spear":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"plain"},
    "shot":{"sClass":"OneShotFight"},
    "once":{"sClass":"CRVSpriteBrainFightThenDeath"},
    "throw":{"sClass":"CRVSpriteBrainThrowWeapon","fAnimationInterval":0.1,"fRemain":5.0},
    "plain":{"sClass":"CRVSpriteBrainWeapon"},
    "hero":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sBrain":"hero_brain"},
    "statue":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sBrain":"still_brain"},
    "flagman":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sBrain":"flag_brain"},
    "thunder":{"sCustomArm":"soldier","nType":1,"sFight":"shot","sBrain":"thunder_brain"},
    "drop":{"sCustomArm":"soldier","nType":1,"sBrain":"drop_brain"},
    "spin":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"spin_brain","nAcross":0},
    "spin_through":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"spin_brain","nAcross":2},
    "bounce":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"bounce_brain","nAcross":2},
    "power":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"power_brain","nAcross":0},
    "power_through":{"sCustomArm":"soldier","nType":8,"sFight":"shot","sBrain":"power_brain","nAcross":3},
    "archer":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sFight":"shot","sBrain":"brain"},
    "sniper":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sFight":"sighted","sBrain":"brain"},
    "sighted":{"sClass":"SightedFight"},
    "held":{"sCustomArm":"soldier","nType":1,"sMove":"walk","sControlled":"ctl","sBrain":"brain"},
    "ctl":{"sClass":"CRVSpriteControlled","fHitInterval":2.0,"ptJumpPower":"{0,2}","fJumpPrepareTime":0.2,
           "fJumpHangTime":0.2,"fJumpTime":1.0,"bJumpDust":false},
    "restless":{"sCustomArm":"soldier","nType":1,"sBrain":"restless_brain"},
    "restless_brain":{"sClass":"SelfResettingBrain"},
    "hero_brain":{"sClass":"CRVSpriteBrainHero"},
    "still_brain":{"sClass":"CRVSpriteBrainNoMove"},
    "flag_brain":{"sClass":"CRVSpriteBrainFlagman"},
    "thunder_brain":{"sClass":"CRVSpriteBrainThunder"},
    "drop_brain":{"sClass":"CRVSpriteBrainDropThing"},
    "spin_brain":{"sClass":"CRVSpriteBrainConvoluteWeapon"},
    "bounce_brain":{"sClass":"CRVSpriteBrainWeaponBounceHoriz"},
    "power_brain":{"sClass":"CRVSpriteBrainPowerAcross"}
}})";

// Server values that soldier() picks by item name. The two items differ only in ClosePressing,
// which makes a unit hold Defend instead of confronting when it is ordered to defend during its
// cool-down.
const char* const kServer = R"({"g":{"hp100":{"HP":100},"guard":{"HP":100,"ClosePressing":1}}})";

// A mover that writes down the move statuses it is given.
class StatusLogMove : public CRVSpriteMoveVector {
public:
    VEK2_DYNAMIC_CLASS(StatusLogMove)
    void setMoveStatus(int status) override {
        // The base runs first, so the unit really takes the status and the log only observes it. A
        // status given twice is logged twice.
        CRVSpriteMoveVector::setMoveStatus(status);
        statuses.push_back(status);
    }
    std::vector<int> statuses;
};

// An attack module whose attacks start at once and are over at once.
class OneShotFight : public engine::test::CountingFight {
public:
    VEK2_DYNAMIC_CLASS(OneShotFight)
    bool executeFight() override {
        // Reports the attack as started without playing anything, so the unit's current action
        // stays what the brain made it.
        ++attacks;
        return true;
    }
    int attacks = 0;
};

// A brain whose tree asks its own unit to reset the brain, as a leaf that
// forces an action does; it counts its ticks and resets.
class SelfResettingBrain : public CRVSpriteBrain {
public:
    VEK2_DYNAMIC_CLASS(SelfResettingBrain)
    void initBehaviorTree() override {
        // The lambda keeps a pointer to the brain whose tree it belongs to, so it must not run
        // after that brain is gone.
        setRoot(new BehaviorTree::FunctionCall<lua_CRVSpriteAI>([this](lua_CRVSpriteAI* unit) {
            // Counted before the reset is asked for, so the tick shows in the count whatever the
            // reset does.
            ++ticks;
            unit->resetBrain();
        }));
    }
    void reset() override {
        CRVSpriteBrain::reset();
        ++resets;
    }
    int ticks = 0;
    int resets = 0;
};

// The same, whose eye query always finds a target in range.
class SightedFight : public OneShotFight {
public:
    VEK2_DYNAMIC_CLASS(SightedFight)
    bool storePreTargetFromEye() override { return true; }
};

// SetUp() adds this table and TearDown() removes the same one. A new test module needs a row here
// as well as its reg() call in SetUp().
const CRVSpriteModuleClasses::Row kTestModules[] = {
    VEK2_MODULE_CLASS_ROW(StatusLogMove), VEK2_MODULE_CLASS_ROW(OneShotFight),
    VEK2_MODULE_CLASS_ROW(SightedFight), VEK2_MODULE_CLASS_ROW(SelfResettingBrain)};

// Null when the unit's mover is of another class, as for a unit whose item has no sMove; callers
// that are not sure check it first.
StatusLogMove* logOf(lua_CRVSpriteRole* unit) {
    return dynamic_cast<StatusLogMove*>(unit->getMoveModule());
}

class SpriteBrainTest : public UnitsBattleTest {
protected:
    // The classes that kUnits names by sClass are registered before any unit is placed, because a
    // placed unit already has its modules. The armature is written here as well, since every unit
    // item uses it.
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kSoldierArmature, "soldier");
        DynamicClassFactory::share()->reg("StatusLogMove", &StatusLogMove::createDynamicClass);
        DynamicClassFactory::share()->reg("OneShotFight", &OneShotFight::createDynamicClass);
        DynamicClassFactory::share()->reg("SightedFight", &SightedFight::createDynamicClass);
        DynamicClassFactory::share()->reg("SelfResettingBrain", &SelfResettingBrain::createDynamicClass);
        CRVSpriteModuleClasses::add(kTestModules);
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        // Owned by the fixture and released in TearDown(), even when a test has hung it into a
        // node tree in between.
        m_pField = new lua_RVBattleField();
        m_pField->setState(1);
        // A fixed seed makes every draw of the battle random repeat from run to run.
        RVBattleRandom::shared()->setSeed(12345);
    }
    // Takes things down against the order of SetUp(): the units leave the map while the battle
    // field and the module table still exist, then those two go, and the base comes last.
    void TearDown() override {
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        m_pField->release();
        CRVSpriteModuleClasses::remove(kTestModules);
        UnitsBattleTest::TearDown();
    }
    // Places a role and gives it the values of an item of kServer. The result is null when the
    // unit can't be placed as a role, so callers assert on it before use.
    lua_CRVSpriteRole* soldier(const std::string& server = "hp100", const std::string& name = "soldier") {
        auto* unit = placeAs<lua_CRVSpriteRole>(name, 500, 100, -1);
        if (unit) unit->recoverFromServer(server);
        return unit;
    }
    // Null when the unit has no brain or one that is not a CRVSpriteBrain.
    static CRVSpriteBrain* brainOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CRVSpriteBrain*>(unit->getBrainModule());
    }

    lua_RVBattleField* m_pField = nullptr;
};

// A brain whose tree counts its ticks.
class CountingBrain : public CRVSpriteBrain {
public:
    void initBehaviorTree() override {
        // Needs no registration: the test creates this brain itself instead of naming it in a
        // unit's configuration.
        setRoot(new BehaviorTree::FunctionCall<lua_CRVSpriteAI>([this](lua_CRVSpriteAI*) { ++ticks; }));
    }
    int ticks = 0;
};

TEST_F(SpriteBrainTest, AUnitWhoseBrainItemNamesNoClassGetsTheSoldierBrain) {
    lua_CRVSpriteRole* unit = soldier();
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(dynamic_cast<CRVSpriteBrainSimply*>(unit->getBrainModule()), nullptr);
}

TEST_F(SpriteBrainTest, TheSoldierBrainDrivesOnlyRoles) {
    // The same item as in the other tests, but placed as a plain unit and not as a role, which the
    // assertion below makes sure of.
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, -1);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(dynamic_cast<lua_CRVSpriteRole*>(unit), nullptr);
    auto* brain = dynamic_cast<CRVSpriteBrain*>(unit->getBrainModule());
    ASSERT_NE(brain, nullptr);
    // Gives the brain something to do: for a role, an unborn unit would switch to Born (4) on this
    // tick. Action 0 is set first so that such a switch would show.
    unit->setHasBorn(false);
    unit->changeAction_BT(0);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 0)
        << "a plain unit does not play its birth through the soldier brain";
}

// Each case places a new unit, gives it at most one order, ticks its brain once and compares
// everything that tick did: the move statuses, the action and the attacks started.
TEST_F(SpriteBrainTest, EachOrderRunsItsBranchOnTheNextTick) {
    constexpr int kFight = 1, kSame = -1;
    struct Case {
        const char* what;
        const char* name;
        const char* server;
        int order;
        // The complete list from that one tick, so an empty one means that the mover was given no
        // status at all.
        std::vector<int> moveStatuses;
        int action;      // kSame: the Fight action played before the tick stays
        int attacks = 0; // started by a unit with an attack module
    };
    // A fresh unit's attack cool-down has not elapsed yet. The soldier's
    // brain, then the hero, no-move and flag-bearer variants.
    const Case cases[] = {
        {"no order: nothing", "soldier", "hp100", 0, {}, kSame},
        {"10000 stay, already in place: stop and stand by", "soldier", "hp100", 10000, {5}, 2},
        {"10001 march: march and walk", "soldier", "hp100", 10001, {1}, 0},
        {"10002 wait: stand by", "soldier", "hp100", 10002, {}, 2},
        {"10008 prepare: prepare and walk", "soldier", "hp100", 10008, {7}, 0},
        {"10003 fight, cooling down: confront", "soldier", "hp100", 10003, {4}, kSame},
        {"10004 defend, cooling down: confront", "soldier", "hp100", 10004, {4}, kSame},
        {"10004 defend, close fighter cooling down: hold Defend", "soldier", "guard", 10004, {}, 6},
        {"unknown order: nothing", "soldier", "hp100", 12345, {}, kSame},
        {"10003 fight, cooled down, nothing in range: close in", "archer", "hp100", 10003, {2}, kSame},
        {"10003 fight, cooled down, a target in range: attack", "sniper", "hp100", 10003, {}, kSame, 1},
        {"hero, 10004 as a close fighter cooling down: confronts, no Defend",
         "hero",
         "guard",
         10004,
         {4},
         kSame},
        {"hero, 10003 cooling down: confronts", "hero", "hp100", 10003, {4}, kSame},
        {"no-move, 10003 cooling down: stands by", "statue", "hp100", 10003, {}, 2},
        {"no-move, 10004 as a close fighter cooling down: holds Defend", "statue", "guard", 10004, {}, 6},
        {"no-move, 10001: marches as a soldier", "statue", "hp100", 10001, {1}, 0},
        {"flag bearer, 10003: closes in, walking", "flagman", "hp100", 10003, {2}, 0},
        {"flag bearer, 10004: stops, walking", "flagman", "hp100", 10004, {}, 0},
        {"flag bearer, 10001: marches", "flagman", "hp100", 10001, {1}, 0},
        {"flag bearer, 10002: waits, walking", "flagman", "hp100", 10002, {}, 0},
        {"flag bearer, 10008: prepares", "flagman", "hp100", 10008, {7}, 0},
        {"flag bearer, no order: walks", "flagman", "hp100", 0, {}, 0},
    };
    // A unit is placed, checked and removed within its own turn, so no case meets the unit of
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteRole* unit = soldier(c.server, c.name);
        ASSERT_NE(unit, nullptr);
        CRVSpriteBrain* brain = brainOf(unit);
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(logOf(unit), nullptr);
        // Fight serves as a marker: no branch in the table ends in action 1, so finding it after
        // the tick means that the brain changed no action.
        unit->changeAction_BT(kFight);
        ASSERT_EQ(unit->getCurrentAction(), kFight);
        // Drops what placing the unit and changing its action may have logged, which leaves only
        // the statuses of the tick.
        logOf(unit)->statuses.clear();
        // 0 in the table means that no order is given at all, not that an order 0 is sent.
        if (c.order != 0) ASSERT_TRUE(unit->setTeamOrder(c.order));
        // One update of 0.06 s is longer than the 0.05 s interval, so it makes exactly one tick.
        brain->update(0.06f);
        EXPECT_EQ(logOf(unit)->statuses, c.moveStatuses);
        EXPECT_EQ(unit->getCurrentAction(), c.action == kSame ? kFight : c.action);
        // Only the archer and the sniper have such a module; the sniper's SightedFight derives
        // from OneShotFight, so the cast finds it too. For the others there is nothing to count.
        if (auto* fight = dynamic_cast<OneShotFight*>(unit->getFightModule()))
            EXPECT_EQ(fight->attacks, c.attacks);
        unit->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteBrainTest, AnUnbornUnitPlaysBornFirstAndADeadOneDeath) {
    lua_CRVSpriteRole* unit = soldier();
    ASSERT_NE(unit, nullptr);
    CRVSpriteBrain* brain = brainOf(unit);
    unit->setHasBorn(false);
    // Ordered before the birth is over, to show that the order is kept and carried out later
    // rather than lost.
    ASSERT_TRUE(unit->setTeamOrder(10001));
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 4);
    EXPECT_TRUE(logOf(unit)->statuses.empty()) << "no order while the birth plays";
    brain->update(0.06f);
    EXPECT_TRUE(logOf(unit)->statuses.empty());
    // The test sets the flag by hand instead of playing Born to its end. The tick that notices it
    // only closes the birth; the order has to wait for the one after.
    unit->setHasBorn(true);
    brain->update(0.06f); // the birth ends
    brain->update(0.06f); // the order runs
    EXPECT_EQ(logOf(unit)->statuses, std::vector<int>{1});

    // The march order still stands, so this also shows that death goes before orders.
    unit->setHP(0);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 3);
}

TEST_F(SpriteBrainTest, TheTreeTicksOnlyOnceMoreThanTheIntervalHasPassed) {
    lua_CRVSpriteRole* unit = soldier();
    ASSERT_NE(unit, nullptr);
    // A brain attached by hand, beside the one the unit was placed with. Only this one is updated
    // here, so the other has no part in the counts.
    auto* brain = new CountingBrain();
    brain->autorelease();
    brain->setHost(unit);
    brain->init(unit);
    brain->setActive(true);
    // The time adds up until it is more than 0.05 s, then starts again from zero: 0.03 + 0.03 =
    // 0.06 ticks, the next 0.05 is not more than the interval, and 0.05 + 0.01 ticks again. Had
    // the spare 0.01 been carried over, the third frame would have ticked. A long frame of 0.2 s
    // still makes one tick, not four.
    const struct {
        float dt;
        int ticks;
    } frames[] = {{0.03f, 0}, {0.03f, 1}, {0.05f, 1}, {0.01f, 2}, {0.2f, 3}};
    for (const auto& frame : frames) {
        brain->update(frame.dt);
        EXPECT_EQ(brain->ticks, frame.ticks) << "after a frame of " << frame.dt;
    }
    brain->setActive(false);
    // Long enough to tick if the brain were active.
    brain->update(0.06f);
    EXPECT_EQ(brain->ticks, 3) << "an inactive brain does not tick";
}

TEST_F(SpriteBrainTest, AResetAskedFromInsideATickWaitsForTheNextTick) {
    lua_CRVSpriteAI* unit = place("restless", 500, 100, -1);
    ASSERT_NE(unit, nullptr);
    auto* brain = dynamic_cast<SelfResettingBrain*>(unit->getBrainModule());
    ASSERT_NE(brain, nullptr);
    // Placing the unit may already have reset the brain, so the checks count from here.
    const int resetsBefore = brain->resets;
    brain->update(0.06f);
    EXPECT_EQ(brain->ticks, 1);
    EXPECT_EQ(brain->resets, resetsBefore) << "not torn down under its own tick";
    // The reset left over from the first tick runs now, then the tree ticks and asks for another,
    // which is pending again when this update returns.
    brain->update(0.06f);
    EXPECT_EQ(brain->resets, resetsBefore + 1) << "the pending reset runs before the next tick";
    EXPECT_EQ(brain->ticks, 2);
    // Makes one reset and no more, although the second tick's request was still open: the total is
    // 2 above the start, not 3.
    unit->resetBrain(); // outside a tick: at once
    EXPECT_EQ(brain->resets, resetsBefore + 2);
}

TEST_F(SpriteBrainTest, WeaponsThatAttackOnceDieAfterTheirAttack) {
    for (const char* name : {"axe", "dart"}) {
        SCOPED_TRACE(name);
        // Placed as a CRVSpriteWeapon, because a weapon brain drives nothing else.
        lua_CRVSpriteAI* weapon = placeAs<CRVSpriteWeapon>(name, 500, 100, -1);
        ASSERT_NE(weapon, nullptr);
        auto* brain = dynamic_cast<CRVSpriteBrainWeapon*>(weapon->getBrainModule());
        ASSERT_NE(brain, nullptr);
        // 0.11 s is more than either brain's interval, the dart's being 0.1, so every update
        // ticks. Ten of them show that the attack is not repeated.
        for (int i = 0; i < 10; ++i)
            brain->update(0.11f);
        EXPECT_EQ(dynamic_cast<OneShotFight*>(weapon->getFightModule())->attacks, 1);
        EXPECT_EQ(weapon->getCurrentAction(), 3) << "Death";
    }
}

TEST_F(SpriteBrainTest, AWeaponBrainDrivesOnlyWeapons) {
    lua_CRVSpriteAI* unit = place("spear", 500, 100, -1);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(dynamic_cast<CRVSpriteWeapon*>(unit), nullptr);
    auto* brain = dynamic_cast<CRVSpriteBrain*>(unit->getBrainModule());
    ASSERT_NE(brain, nullptr);
    // Walk is the marker here: if the brain drove the unit, the tick would replace it with another
    // action.
    unit->changeAction_BT(0);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 0) << "a plain unit does not play its birth through a weapon brain";
}

TEST_F(SpriteBrainTest, AWeaponBrainTicksByItsItemsAnimationInterval) {
    EXPECT_EQ(CRVSpriteBrainWeapon().getTickInterval(), 0.0f) << "before its configuration";
    lua_CRVSpriteAI* dart = placeAs<CRVSpriteWeapon>("dart", 500, 100, -1);
    lua_CRVSpriteAI* spear = placeAs<CRVSpriteWeapon>("spear", 500, 100, -1);
    ASSERT_NE(dart, nullptr);
    ASSERT_NE(spear, nullptr);
    // The dart's item sets fAnimationInterval to 0.1; the spear's has no such key and gets 0.05.
    EXPECT_FLOAT_EQ(dynamic_cast<CRVSpriteBrain*>(dart->getBrainModule())->getTickInterval(), 0.1f);
    EXPECT_FLOAT_EQ(dynamic_cast<CRVSpriteBrain*>(spear->getBrainModule())->getTickInterval(), 0.05f);
    auto* brain = dynamic_cast<CRVSpriteBrain*>(dart->getBrainModule());
    auto* fight = dynamic_cast<OneShotFight*>(dart->getFightModule());
    ASSERT_NE(fight, nullptr);
    // Would already tick at the usual 0.05 s, so the missing attack shows that the item's own
    // interval is in use.
    brain->update(0.06f);
    brain->update(0.03f); // 0.09 is not more than 0.1: no tick yet
    EXPECT_EQ(fight->attacks, 0);
    brain->update(0.03f); // 0.12 > 0.1: the tree runs, the dart attacks
    EXPECT_EQ(fight->attacks, 1);
}

TEST_F(SpriteBrainTest, AThunderStrikesOnceAfterItsBirthAndKillsItself) {
    lua_CRVSpriteRole* unit = soldier("hp100", "thunder");
    ASSERT_NE(unit, nullptr);
    CRVSpriteBrain* brain = brainOf(unit);
    auto* fight = dynamic_cast<OneShotFight*>(unit->getFightModule());
    ASSERT_NE(fight, nullptr);
    // Makes the thunder go through its birth first; the strike comes only on the tick after the
    // one that ends it.
    unit->setHasBorn(false);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 4) << "Born";
    unit->setHasBorn(true);
    brain->update(0.06f); // the birth ends
    // The lightning shakes the node above the battle field's parent.
    engine::Node* scene = engine::Node::create();
    // The field needs a parent and a grandparent, because the shake runs on the grandparent: field
    // in layer, layer in scene. Both are in place before the tick that strikes.
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    layer->addChild(m_pField);
    brain->update(0.06f); // the strike starts and waits 0.05 s of the battle clock
    EXPECT_EQ(fight->attacks, 1);
    // Updating the brain does not move the clock that the delay reads, so further ticks alone
    // never bring the lightning.
    brain->update(0.06f);
    EXPECT_EQ(scene->numberOfRunningActions(), 0u) << "no lightning before the delay";
    // The delay measures against this static clock, which the test moves by hand: 0.06 s is more
    // than the 0.05 s to wait.
    BehaviorTree::Delay::m_fTime += 0.06f;
    brain->update(0.06f);
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "the lightning's shake";
    EXPECT_EQ(unit->getCurrentAction(), 3) << "Death";
    EXPECT_EQ(fight->attacks, 1);
    // Detaches the field without cleanup, since the fixture still holds it and releases it in
    // TearDown().
    layer->removeChild(m_pField, false);
}

TEST_F(SpriteBrainTest, ADroppedThingDisappearsThreeSecondsAfterItsBirth) {
    lua_CRVSpriteRole* unit = soldier("hp100", "drop");
    ASSERT_NE(unit, nullptr);
    CRVSpriteBrain* brain = brainOf(unit);
    unit->setHasBorn(false);
    brain->update(0.06f);
    unit->setHasBorn(true);
    brain->update(0.06f); // the birth ends
    // The delay counts from the clock's value at this tick, so the clock may only be moved after
    // it.
    brain->update(0.06f); // the three seconds start
    // 2.9 s is just short of the three seconds; the 0.2 s added further down makes 3.1 and passes
    // them.
    BehaviorTree::Delay::m_fTime += 2.9f;
    brain->update(0.06f);
    EXPECT_NE(unit->getCurrentAction(), 3);
    BehaviorTree::Delay::m_fTime += 0.2f;
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 3) << "Death";
}

// Runs each variant through a short script of ticks and events, then compares the number of
// attacks and the action at the end. The events are set directly on the weapon, so no animation or
// flight has to be played out.
TEST_F(SpriteBrainTest, TheWeaponBrainVariantsAttackAndEndTheirOwnWay) {
    enum Step { Tick, Hide, Die, Disappeared, FlownOut };
    struct Case {
        const char* what;
        const char* name;
        std::vector<Step> steps;
        int attacks;
        int action;
    };
    // The brains differ in how often they attack: over two ticks the piercing spinning weapon
    // attacks once, the piercing power weapon on both. In the flown-out case the second attack
    // still happens on the tick that starts the disappearing.
    const Case cases[] = {
        {"spinning, used up: dies after one attack", "spin", {Tick}, 1, 3},
        {"spinning, piercing: walks on", "spin_through", {Tick, Tick}, 1, 0},
        {"spinning, hidden: dies", "spin_through", {Tick, Hide, Tick}, 1, 3},
        {"bouncing: one attack, then waits", "bounce", {Tick, Tick, Tick}, 1, 0},
        {"bouncing: Death once dead", "bounce", {Tick, Die, Tick}, 1, 3},
        {"power, used up: disappears", "power", {Tick}, 1, 32},
        {"power, used up: Death once disappeared", "power", {Tick, Disappeared, Tick}, 1, 3},
        {"power, piercing: walks on", "power_through", {Tick, Tick}, 2, 0},
        {"power, flown out: disappears", "power_through", {Tick, FlownOut, Tick}, 2, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* weapon = placeAs<CRVSpriteWeapon>(c.name, 500, 100, -1);
        ASSERT_NE(weapon, nullptr);
        // Lets the weapon be off the screen, so that the end of a case comes from its own steps
        // and not from its position.
        weapon->setEnableOutOfScreen(true); // the test's map is not on a screen
        CRVSpriteBrain* brain = brainOf(weapon);
        auto* fight = dynamic_cast<OneShotFight*>(weapon->getFightModule());
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(fight, nullptr);
        for (Step step : c.steps) {
            switch (step) {
            case Tick:
                brain->update(0.06f);
                break;
            case Hide:
                weapon->setVisible(false);
                break;
            case Die:
                weapon->setHP(0);
                break;
            case Disappeared:
                // Reports action 32 as finished, as if the disappearing had played to its end. The
                // next tick then moves on to Death.
                weapon->onActionFinish(weapon, 32);
                break;
            case FlownOut:
                weapon->setOutOfDistance(true);
                break;
            }
        }
        EXPECT_EQ(fight->attacks, c.attacks);
        EXPECT_EQ(weapon->getCurrentAction(), c.action);
        weapon->removeFromParentAndCleanup(true);
    }
}

// Units under statuses, on a map on stage whose scheduler runs the units,
// their modules and brains.
class SpriteBrainStatusTest : public SpriteBrainTest {
protected:
    // The map enters the stage only after the base has built it, and from then on the scheduler
    // drives the units. These tests therefore call run() and leave the brains' update() alone.
    void SetUp() override {
        SpriteBrainTest::SetUp();
        // Supplies the coma's configuration, with a time of 1 s.
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{"debuff_coma":{"fTime":1.0}}})", 2, 2), 1);
        m_pMap->onEnter();
    }
    // The map leaves the stage first, so that the scheduler no longer drives the units while the
    // base removes them.
    void TearDown() override {
        m_pMap->onExit();
        SpriteBrainTest::TearDown();
    }
    // Advances the whole stage in steps of 0.01 s, so that modules and brains work in small frames
    // as in play. The 0.5 rounds the number of steps: 0.4 s gives 40 even if the product comes out
    // slightly below 40.
    static void run(float seconds) {
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i)
            scheduler->update(0.01f);
    }
    // A role with a control module, which the statuses need. The checks are EXPECTs because an
    // ASSERT can't be used in a function that returns a value; only the null result is left for
    // the caller to assert.
    lua_CRVSpriteRole* held() {
        lua_CRVSpriteRole* unit = soldier("hp100", "held");
        if (!unit) return nullptr;
        // The same height as the unit is placed at, so it starts out standing on the ground.
        unit->setGroundHeight(100);
        EXPECT_NE(CRVSpriteControlled::controlledOf(unit), nullptr);
        EXPECT_NE(brainOf(unit), nullptr);
        return unit;
    }
};

TEST_F(SpriteBrainStatusTest, AComaHoldsTheUnitOutOfItsFightUntilItEnds) {
    lua_CRVSpriteRole* unit = held();
    ASSERT_NE(unit, nullptr);
    CRVStatusParam coma;
    coma.time = 1.0f;
    ASSERT_TRUE(unit->setStatus(1, &coma));
    ASSERT_FALSE(unit->enableControl());
    // The order is accepted during the coma; it is the carrying out that has to wait.
    ASSERT_TRUE(unit->setTeamOrder(10003));
    // The coma itself may have given the mover a status, and only what follows the order is of
    // interest.
    logOf(unit)->statuses.clear();
    run(0.5f);
    EXPECT_TRUE(logOf(unit)->statuses.empty()) << "nothing of the fight branch while the coma holds";
    // 1.5 s in all, past the coma's 1 s, with time left for the brain to tick again.
    run(1.0f);
    EXPECT_TRUE(unit->enableControl());
    ASSERT_FALSE(logOf(unit)->statuses.empty());
    // The first status after the coma is looked at, not the whole log, because the brain ticks
    // many times in the remaining half second.
    EXPECT_EQ(logOf(unit)->statuses.front(), 4) << "confronts while cooling down, once the coma is over";
}

TEST_F(SpriteBrainStatusTest, AUnitKilledInTheAirDiesOnceItHasLanded) {
    lua_CRVSpriteRole* unit = held();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->setStatus(17, nullptr)); // the army's jump
    // Long enough to be past the 0.2 s of fJumpPrepareTime and off the ground, which the next
    // assertion makes sure of before the unit is killed.
    run(0.4f);
    ASSERT_TRUE(unit->isInAir());
    unit->setHP(0);
    // Several brain ticks with no HP left: the brain has the chance to play Death and must not
    // take it.
    run(0.2f);
    EXPECT_FALSE(unit->enableDeath());
    EXPECT_NE(unit->getCurrentAction(), 3) << "no Death in the air";
    bool landed = false;
    // At most 200 steps, or 2 s, so that a unit that never dies fails the test instead of hanging
    // it.
    for (int i = 0; i < 200 && !unit->getDead(); ++i) {
        run(0.01f);
        // Remembers a landing once it has been seen. A unit that died while still in the air would
        // end the loop with this false, and the last check would fail.
        landed = landed || !unit->isInAir();
    }
    EXPECT_TRUE(unit->getDead()) << "Death once landed";
    EXPECT_TRUE(landed) << "not before";
}

} // namespace
