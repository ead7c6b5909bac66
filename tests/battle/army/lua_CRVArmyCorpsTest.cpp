// The army with its corps and units from the unit pool: the formation
// finished, the tree's march, drags taken by the units, and the losses that
// end the battle or not.
#include "ArmyTestSupport.h"

#include "src/battle/army/CRVCorps.h"
#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/army/lua_CRVLoafer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace army_test;

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1,"nPriority":1,"sMove":"walk"},
    "flag":{"sCustomArm":"unit","nType":1,"bIsFlagman":true,"sEye":"flag_eye","sMove":"walk"},
    "flag_eye":{"nType":6,"nTypeMask":3,"nLayerMask":1},
    "walk":{}
}})";

const char* const kServer = R"({"g":{"hp100":{"HP":100},"flag100":{"HP":100}}})";

class ArmyCorpsTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        ArmyBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    }
    // An army of the side with its flag bearer at cell (x, 2), a captain
    // corps of one soldier and a formation corps of n soldiers, finished.
    template <class Army> Army* raise(Army* army, float cellX, int n) {
        map()->addChild(army);
        army->addFlagman("flag", engine::Point(cellX, 2));
        EXPECT_NE(army->getFlagman(), nullptr);
        army->addCaptain("soldier", "hp100", 1, nullptr);
        if (n > 0) army->addUnit("soldier", "hp100", n, nullptr);
        army->formationFinish();
        return army;
    }
    static std::vector<int> ordersOf(lua_CRVArmy* army) {
        CRVGangUp::UnitList units;
        army->getAllUnits(units);
        std::vector<int> orders;
        for (CRVMapUnit* unit : units)
            orders.push_back(static_cast<lua_CRVSpriteRole*>(unit)->getOrder());
        return orders;
    }
};

TEST_F(ArmyCorpsTest, AFinishedArmyMarchesByItsLevelOrder) {
    lua_CRVArmy* army = raise(lua_CRVArmy::create(1), 10, 3);
    EXPECT_TRUE(army->isActive());
    EXPECT_EQ(army->getUnitNum(), 2);
    EXPECT_EQ(army->getCaptainsNum(), 1);
    EXPECT_EQ(army->getTotalNum(), 4);
    ASSERT_NE(army->getBehaviorTree(), nullptr);
    // The army stands on its flag bearer's box, its corps on their slots.
    const engine::Rect box = army->getFlagman()->getUnitCollisionBox();
    EXPECT_FLOAT_EQ(army->getPositionX(), box.getMidX());
    // The flag bearer's body spans the army: 6 slots of 1 tile.
    EXPECT_FLOAT_EQ(box.size.width, 600);
    army->update(0.016f);
    EXPECT_EQ(army->getOrder(), TeamOrder_March);
    EXPECT_EQ(ordersOf(army), (std::vector<int>{10001, 10001, 10001, 10001}));
    EXPECT_EQ(static_cast<lua_CRVSpriteRole*>(army->getFlagman())->getOrder(), TeamOrder_March);
}

TEST_F(ArmyCorpsTest, ADragIsTheArmysOrderOnlyWhenAUnitTookIt) {
    lua_CRVArmy* army = raise(lua_CRVArmy::create(1), 10, 2);
    army->update(0.016f);
    EXPECT_TRUE(army->drag(nullptr, TeamOrder_Fight));
    EXPECT_EQ(army->getOrder(), TeamOrder_Fight);
    EXPECT_EQ(ordersOf(army), (std::vector<int>{10003, 10003, 10003}));
    // The same order again is taken by no unit: the army's order stays.
    army->setOrder(TeamOrder_Wait);
    EXPECT_FALSE(army->drag(nullptr, TeamOrder_Fight));
    EXPECT_EQ(army->getOrder(), TeamOrder_Wait);
}

TEST_F(ArmyCorpsTest, JoinedAndSuppliedUnitsFindTheirCorpsByName) {
    lua_CRVArmy* army = raise(lua_CRVArmy::create(1), 10, 2);
    CRVMapUnit* supplied = army->supplyUnit("soldier", "hp100");
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(army->getUnitNum(), 2); // the soldiers' corps took it
    EXPECT_EQ(army->getTotalNum(), 4);
    CRVGangUp::UnitList formation;
    army->getFormationUnits(formation);
    EXPECT_EQ(formation.size(), 3u);
    // Captains and soldiers share the name: the corps that holds the unit
    // expels it.
    army->expelUnit(supplied);
    formation.clear();
    army->getFormationUnits(formation);
    EXPECT_EQ(formation.size(), 2u);
    EXPECT_EQ(supplied->getTeam(), nullptr);
}

TEST_F(ArmyCorpsTest, ThePlayersArmyLosesWithItsLastCaptainButNotByExpulsion) {
    lua_CRVArmy* army = raise(lua_CRVArmy::create(1), 10, 1);
    CRVGangUp::UnitList captains;
    army->getCaptains(captains);
    ASSERT_EQ(captains.size(), 1u);
    army->expelUnit(captains.front());
    EXPECT_EQ(army->getCaptainsNum(), 0);
    EXPECT_NE(m_pField->getState(), lua_RVBattleField::Lost);
    EXPECT_TRUE(army->isActive());
    // The soldiers' last unit dies: no captain is left, the battle is lost
    // and the army, now empty, is inactive.
    CRVGangUp::UnitList soldiers;
    army->getFormationUnits(soldiers);
    ASSERT_EQ(soldiers.size(), 1u);
    auto* last = static_cast<lua_CRVSpriteRole*>(soldiers.front());
    last->setHP(0);
    last->changeAction(3);
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Lost);
    EXPECT_FALSE(army->isActive());
    EXPECT_EQ(army->getFlagman(), nullptr);
}

TEST_F(ArmyCorpsTest, ALoafersUnitsWaitHiddenUntilItEnters) {
    lua_CRVLoafer* loafer = raise(lua_CRVLoafer::create(-1), 20, 2);
    CRVGangUp::UnitList units;
    loafer->getFormationUnits(units);
    ASSERT_EQ(units.size(), 2u);
    for (CRVMapUnit* unit : units) {
        auto* role = static_cast<lua_CRVSpriteRole*>(unit);
        EXPECT_FALSE(role->getDetectable());
        EXPECT_FALSE(role->isVisible());
        EXPECT_EQ(role->getAwakenPercent(), 40); // "nLoaferWakeProbability"
    }
    EXPECT_EQ(loafer->getLevelOrder(), TeamOrder_Wait);
    // No enemy near: the loafer's units may not enter.
    EXPECT_FALSE(loafer->isEnableUnitEnter());
}

} // namespace
