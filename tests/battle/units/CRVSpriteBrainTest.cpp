// Brains: the soldier brain's order branches, its birth and death, and the
// tick interval of every brain.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/CRVSpriteBrainWeaponVariants.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteWeapon.h"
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
    "plain":{"sClass":"CRVSpriteBrainWeapon"}
}})";

const char* const kServer = R"({"g":{"hp100":{"HP":100},"guard":{"HP":100,"ClosePressing":1}}})";

// A mover that writes down the move statuses it is given.
class StatusLogMove : public CRVSpriteMoveVector {
public:
    VEK2_DYNAMIC_CLASS(StatusLogMove)
    void setMoveStatus(int status) override {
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
        ++attacks;
        return true;
    }
    int attacks = 0;
};

const CRVSpriteModuleClasses::Row kTestModules[] = {VEK2_MODULE_CLASS_ROW(StatusLogMove),
                                                    VEK2_MODULE_CLASS_ROW(OneShotFight)};

StatusLogMove* logOf(lua_CRVSpriteRole* unit) {
    return dynamic_cast<StatusLogMove*>(unit->getMoveModule());
}

class SpriteBrainTest : public UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kSoldierArmature, "soldier");
        DynamicClassFactory::share()->reg("StatusLogMove", &StatusLogMove::createDynamicClass);
        DynamicClassFactory::share()->reg("OneShotFight", &OneShotFight::createDynamicClass);
        CRVSpriteModuleClasses::add(kTestModules);
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        m_pField = new lua_RVBattleField();
        m_pField->setState(1);
        RVBattleRandom::shared()->setSeed(12345);
    }
    void TearDown() override {
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        m_pField->release();
        CRVSpriteModuleClasses::remove(kTestModules);
        UnitsBattleTest::TearDown();
    }
    lua_CRVSpriteRole* soldier(const std::string& server = "hp100") {
        auto* unit = placeAs<lua_CRVSpriteRole>("soldier", 500, 100, -1);
        if (unit) unit->recoverFromServer(server);
        return unit;
    }
    static CRVSpriteBrain* brainOf(lua_CRVSpriteRole* unit) {
        return dynamic_cast<CRVSpriteBrain*>(unit->getBrainModule());
    }

    lua_RVBattleField* m_pField = nullptr;
};

// A brain whose tree counts its ticks.
class CountingBrain : public CRVSpriteBrain {
public:
    void initBehaviorTree() override {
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
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, -1);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(dynamic_cast<lua_CRVSpriteRole*>(unit), nullptr);
    auto* brain = dynamic_cast<CRVSpriteBrain*>(unit->getBrainModule());
    ASSERT_NE(brain, nullptr);
    unit->setHasBorn(false);
    unit->changeAction_BT(0);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 0)
        << "a plain unit does not play its birth through the soldier brain";
}

TEST_F(SpriteBrainTest, EachOrderRunsItsBranchOnTheNextTick) {
    constexpr int kFight = 1, kSame = -1;
    struct Case {
        const char* what;
        const char* server;
        int order;
        std::vector<int> moveStatuses;
        int action; // kSame: the Fight action played before the tick stays
    };
    // A fresh unit's attack cool-down has not elapsed yet.
    const Case cases[] = {
        {"no order: nothing", "hp100", 0, {}, kSame},
        {"10000 stay, already in place: stop and stand by", "hp100", 10000, {5}, 2},
        {"10001 march: march and walk", "hp100", 10001, {1}, 0},
        {"10002 wait: stand by", "hp100", 10002, {}, 2},
        {"10008 prepare: prepare and walk", "hp100", 10008, {7}, 0},
        {"10003 fight, cooling down: confront", "hp100", 10003, {4}, kSame},
        {"10004 defend, cooling down: confront", "hp100", 10004, {4}, kSame},
        {"10004 defend, close fighter cooling down: hold Defend", "guard", 10004, {}, 6},
        {"unknown order: nothing", "hp100", 12345, {}, kSame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_CRVSpriteRole* unit = soldier(c.server);
        ASSERT_NE(unit, nullptr);
        CRVSpriteBrain* brain = brainOf(unit);
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(logOf(unit), nullptr);
        unit->changeAction_BT(kFight);
        ASSERT_EQ(unit->getCurrentAction(), kFight);
        logOf(unit)->statuses.clear();
        if (c.order != 0) ASSERT_TRUE(unit->setTeamOrder(c.order));
        brain->update(0.06f);
        EXPECT_EQ(logOf(unit)->statuses, c.moveStatuses);
        EXPECT_EQ(unit->getCurrentAction(), c.action == kSame ? kFight : c.action);
        unit->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteBrainTest, AnUnbornUnitPlaysBornFirstAndADeadOneDeath) {
    lua_CRVSpriteRole* unit = soldier();
    ASSERT_NE(unit, nullptr);
    CRVSpriteBrain* brain = brainOf(unit);
    unit->setHasBorn(false);
    ASSERT_TRUE(unit->setTeamOrder(10001));
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 4);
    EXPECT_TRUE(logOf(unit)->statuses.empty()) << "no order while the birth plays";
    brain->update(0.06f);
    EXPECT_TRUE(logOf(unit)->statuses.empty());
    unit->setHasBorn(true);
    brain->update(0.06f); // the birth ends
    brain->update(0.06f); // the order runs
    EXPECT_EQ(logOf(unit)->statuses, std::vector<int>{1});

    unit->setHP(0);
    brain->update(0.06f);
    EXPECT_EQ(unit->getCurrentAction(), 3);
}

TEST_F(SpriteBrainTest, TheTreeTicksOnlyOnceMoreThanTheIntervalHasPassed) {
    lua_CRVSpriteRole* unit = soldier();
    ASSERT_NE(unit, nullptr);
    auto* brain = new CountingBrain();
    brain->autorelease();
    brain->setHost(unit);
    brain->init(unit);
    brain->setActive(true);
    const struct {
        float dt;
        int ticks;
    } frames[] = {{0.03f, 0}, {0.03f, 1}, {0.05f, 1}, {0.01f, 2}, {0.2f, 3}};
    for (const auto& frame : frames) {
        brain->update(frame.dt);
        EXPECT_EQ(brain->ticks, frame.ticks) << "after a frame of " << frame.dt;
    }
    brain->setActive(false);
    brain->update(0.06f);
    EXPECT_EQ(brain->ticks, 3) << "an inactive brain does not tick";
}

TEST_F(SpriteBrainTest, WeaponsThatAttackOnceDieAfterTheirAttack) {
    for (const char* name : {"axe", "dart"}) {
        SCOPED_TRACE(name);
        lua_CRVSpriteAI* weapon = placeAs<CRVSpriteWeapon>(name, 500, 100, -1);
        ASSERT_NE(weapon, nullptr);
        auto* brain = dynamic_cast<CRVSpriteBrainWeapon*>(weapon->getBrainModule());
        ASSERT_NE(brain, nullptr);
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
    EXPECT_FLOAT_EQ(dynamic_cast<CRVSpriteBrain*>(dart->getBrainModule())->getTickInterval(), 0.1f);
    EXPECT_FLOAT_EQ(dynamic_cast<CRVSpriteBrain*>(spear->getBrainModule())->getTickInterval(), 0.05f);
    auto* brain = dynamic_cast<CRVSpriteBrain*>(dart->getBrainModule());
    auto* fight = dynamic_cast<OneShotFight*>(dart->getFightModule());
    ASSERT_NE(fight, nullptr);
    brain->update(0.06f);
    brain->update(0.03f); // 0.09 is not more than 0.1: no tick yet
    EXPECT_EQ(fight->attacks, 0);
    brain->update(0.03f); // 0.12 > 0.1: the tree runs, the dart attacks
    EXPECT_EQ(fight->attacks, 1);
}

} // namespace
