// The army on its own: slot offsets, the layout of its corps by priority,
// the entry into the battle, pending orders, reply waking, the enemies it
// meets and the camera's pauses of the spawner. The corps here are stand-ins
// that record what the army asks of them.
#include "ArmyTestSupport.h"

#include "src/battle/army/lua_CRVArmy.h"

#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace army_test;

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "watcher":{"sCustomArm":"unit","nType":1,"sEye":"eye_all"},
    "eye_all":{"nType":6,"nTypeMask":3,"nLayerMask":1}
}})";

const char* const kServer = R"({"g":{"hp100":{"HP":100}}})";

using TestArmy = Staffed<lua_CRVArmy>;

class ArmyTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        ArmyBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    }
    // An army of the player's side on the map at x (tiles of 100 pixels,
    // one tile per slot).
    TestArmy* army(float x = 1000, int side = 1) { return onMap(TestArmy::make(side), x); }
};

TEST_F(ArmyTest, SlotOffsetsAheadOfAndBehindTheFlagBearer) {
    TestArmy* a = army();
    const float offsets[] = {2, 1, 0, -1, -2, -3, -4};
    for (int id = 0; id < 7; ++id)
        EXPECT_FLOAT_EQ(a->getSlotPos(id), offsets[id]) << id;
    EXPECT_TRUE(m_checks.empty());
    // Outside 0 .. 6 the check fails and the id is clamped.
    EXPECT_FLOAT_EQ(a->getSlotPos(-3), 2);
    EXPECT_FLOAT_EQ(a->getSlotPos(9), -4);
    EXPECT_EQ(m_checks.size(), 2u);
    EXPECT_TRUE(checked("wrong slot id in army"));
}

TEST_F(ArmyTest, TakeASlotGivesTheFirstFreeIdFromTheWantedOne) {
    struct Case {
        int wanted;
        uint32_t taken;
        int tries;
        int id;
        uint32_t takenAfter;
    } cases[] = {
        {0, 0b000, 3, 0, 0b001},
        {0, 0b001, 3, 1, 0b011},
        {0, 0b011, 3, 2, 0b111},
        // Every id tried is taken: the one after the last tried, unmarked.
        {0, 0b111, 3, 3, 0b111},
        {1, 0b010, 1, 2, 0b010},
        {2, 0b001, 2, 2, 0b101},
    };
    for (const Case& c : cases) {
        uint32_t taken = c.taken;
        EXPECT_EQ(lua_CRVArmy::takeASlot(c.wanted, taken, c.tries), c.id) << c.wanted << " " << c.taken;
        EXPECT_EQ(taken, c.takenAfter) << c.wanted << " " << c.taken;
    }
}

// The slots at army x 1000, one tile (100 pixels) per slot spacing.
TEST_F(ArmyTest, FormationCorpsStandOnTheSlotsTheirPrioritiesWant) {
    TestArmy* a = army();
    RecordingCorps* back = a->add(1, false);
    RecordingCorps* mid = a->add(3, false, 40, 1);
    RecordingCorps* midSecond = a->add(3, false, 60, 0);
    RecordingCorps* front = a->add(5, false);
    a->redress();
    // Sorted by priority, ties by unit priority: front, mid, midSecond, back.
    EXPECT_EQ(a->getFormationCorps(), (std::vector<CRVGangUp*>{front, mid, midSecond, back}));
    EXPECT_FLOAT_EQ(front->getPositionX(), 1200); // id 5 - 5 = 0: +2
    EXPECT_FLOAT_EQ(mid->getPositionX(), 1000);   // id 5 - 3 = 2: 0
    // The same id: right behind the previous corps, half of both widths.
    EXPECT_FLOAT_EQ(midSecond->getPositionX(), 1000 - (60 + 40) / 2.0f);
    EXPECT_FLOAT_EQ(back->getPositionX(), 800); // id 5 - 1 = 4: -2
    for (RecordingCorps* corps : {front, mid, midSecond, back}) {
        EXPECT_EQ(corps->dynamicPriority, corps->getTeamPriority());
        EXPECT_GE(corps->notified, 1);
        // The slot is kept in the army's own space.
        const engine::Point slot = a->getUnitPos(corps);
        EXPECT_FLOAT_EQ(a->convertToWorldSpace(slot).x, map()->convertToWorldSpace(corps->getPosition()).x);
    }
}

TEST_F(ArmyTest, AnEnemyArmyLaysItsSlotsOutTheOtherWay) {
    TestArmy* a = army(2000, -1);
    RecordingCorps* front = a->add(5, false);
    RecordingCorps* back = a->add(1, false);
    a->redress();
    EXPECT_FLOAT_EQ(front->getPositionX(), 1800);
    EXPECT_FLOAT_EQ(back->getPositionX(), 2200);
}

TEST_F(ArmyTest, CaptainsOfOnePriorityTakeConsecutiveSlots) {
    TestArmy* a = army();
    RecordingCorps* first = a->add(5, true);
    RecordingCorps* second = a->add(5, true);
    RecordingCorps* third = a->add(5, true);
    a->redress();
    EXPECT_FLOAT_EQ(first->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(second->getPositionX(), 1100);
    EXPECT_FLOAT_EQ(third->getPositionX(), 1000);
}

// A front formation corps above the best captain reserves slot 0, and the
// captains count from its priority.
TEST_F(ArmyTest, AStrongFrontCorpsReservesSlotZero) {
    TestArmy* a = army();
    RecordingCorps* vanguard = a->add(7, false);
    RecordingCorps* captain = a->add(5, true);
    a->redress();
    EXPECT_FLOAT_EQ(vanguard->getPositionX(), 1200); // B = 7: id 0
    EXPECT_FLOAT_EQ(captain->getPositionX(), 1000);  // A = 7: id 7 - 5 = 2
    // A captain as strong as the front corps: nothing is reserved, and it
    // shares slot 0.
    RecordingCorps* rival = a->add(7, true);
    a->redress();
    EXPECT_FLOAT_EQ(rival->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(captain->getPositionX(), 1000);
}

// The knight that leads the captains counts as the sword.
TEST_F(ArmyTest, TheFirstKnightCaptainCountsAsTheSword) {
    TestArmy* a = army();
    RecordingCorps* first = a->add(6, true);
    RecordingCorps* second = a->add(6, true);
    EXPECT_EQ(a->getCaptainsPriority(first), 8);
    EXPECT_EQ(first->dynamicPriority, 8);
    EXPECT_EQ(a->getCaptainsPriority(second), 6);
    EXPECT_EQ(second->dynamicPriority, 6);
    EXPECT_TRUE(m_checks.empty());
    CRVSpriteConfigManager::share()->remove(2);
    EXPECT_EQ(a->getCaptainsPriority(first), 6);
    EXPECT_TRUE(checked("priority config must exist"));
}

// Wake buttons beyond x 336, the battle entered beyond x 480, strictly.
TEST_F(ArmyTest, TheArmyEntersTheBattleOnlyBeyondX480) {
    struct Case {
        float x;
        bool into;
        bool buttons;
        bool entered;
    } cases[] = {
        {300, false, false, false}, {336, false, false, false},  {336.5f, false, true, false},
        {480, false, true, false},  {480.5f, false, true, true}, {100, true, true, true},
    };
    for (const Case& c : cases) {
        TestArmy* a = army(c.x);
        a->setIntoField(c.into);
        a->setCheckEnter(true);
        a->checkEnterBattle();
        EXPECT_EQ(a->isWakeButtonsShown(), c.buttons) << c.x;
        EXPECT_EQ(!a->isCheckEnter(), c.entered) << c.x;
    }
}

TEST_F(ArmyTest, TheFlagBearerCannotBeTargetedWhileTheArmyIsEntering) {
    TestArmy* a = army();
    lua_CRVSpriteRole* flag = role("soldier", "hp100", 1, 1000);
    a->setFlagman(flag);
    EXPECT_EQ(flag->getTeam(), a);
    a->setCheckEnter(true);
    EXPECT_FALSE(flag->getDetectable());
    a->setCheckEnter(false);
    EXPECT_TRUE(flag->getDetectable());
    // The army follows its flag bearer's box.
    flag->setPosition(engine::Point(1500, 100));
    a->updatePosition();
    EXPECT_FLOAT_EQ(a->getPositionX(), flag->getUnitCollisionBox().getMidX());
}

TEST_F(ArmyTest, DragsBecomePendingOrdersAppliedOnTheNextUpdate) {
    TestArmy* a = army();
    RecordingCorps* captain = a->add(5, true);
    RecordingCorps* soldiers = a->add(3, false);
    a->setActive(true);
    a->dragUp(nullptr, 0);
    EXPECT_EQ(a->getPendingOrder(), TeamOrder_Jump);
    a->update(0.016f);
    EXPECT_EQ(a->getPendingOrder(), 0);
    EXPECT_EQ(captain->drags, std::vector<int>{TeamOrder_Jump});
    EXPECT_EQ(soldiers->drags, std::vector<int>{TeamOrder_Jump});
    a->dragLeft(nullptr, 0);
    EXPECT_EQ(a->getPendingOrder(), TeamOrder_Evade);
    // The touch part's right and down drags are nothing.
    a->dragRight(nullptr, 0);
    a->dragDown(nullptr, 0);
    EXPECT_EQ(a->getPendingOrder(), TeamOrder_Evade);
    // Only the five orders of a drag reach the corps.
    for (int order : {TeamOrder_Stay, TeamOrder_Wait, TeamOrder_ReplyWaking, TeamOrder_Prepare})
        EXPECT_FALSE(a->drag(nullptr, order)) << order;
    EXPECT_EQ(captain->drags, std::vector<int>{TeamOrder_Jump});
}

TEST_F(ArmyTest, OrdersGoToTheFlagBearerAndEveryCorps) {
    TestArmy* a = army();
    lua_CRVSpriteRole* flag = role("soldier", "hp100", 1, 1000);
    a->setFlagman(flag);
    RecordingCorps* captain = a->add(5, true);
    RecordingCorps* soldiers = a->add(3, false);
    a->orderWhole(TeamOrder_Fight);
    EXPECT_EQ(a->getOrder(), TeamOrder_Fight);
    EXPECT_EQ(flag->getOrder(), TeamOrder_Fight);
    EXPECT_EQ(captain->orders.back(), TeamOrder_Fight);
    EXPECT_EQ(soldiers->orders.back(), TeamOrder_Fight);
    a->executeLevelOrder();
    EXPECT_EQ(a->getOrder(), TeamOrder_March);
    EXPECT_EQ(soldiers->orders.back(), TeamOrder_March);
}

// Enemies join the invaders from the flag bearer's eye and from hits taken;
// a hit given names no target and changes nothing.
TEST_F(ArmyTest, OnlyHitsTakenAddInvaders) {
    TestArmy* a = army();
    a->setFlagman(role("soldier", "hp100", 1, 1000));
    TestArmy* enemy = army(2000, -1);
    lua_CRVSpriteRole* enemyFlag = role("soldier", "hp100", -1, 2000);
    enemy->setFlagman(enemyFlag);
    lua_CRVSpriteRole* attacker = role("soldier", "hp100", -1, 1900);
    attacker->setTeam(enemy);
    lua_CRVSpriteRole* ours = role("soldier", "hp100", 1, 1100);
    a->attackNotify(ours, nullptr, 0);
    EXPECT_FALSE(a->isEncounter());
    a->injuredNotify(ours, attacker, 0);
    ASSERT_TRUE(a->isEncounter());
    EXPECT_EQ(a->getInvaders(), std::vector<lua_CRVSpriteAI*>{enemyFlag});
    EXPECT_TRUE(a->isInTeamTargetList(enemy));
    EXPECT_EQ(a->getHeadTarget(), enemyFlag);
    // A second hit from the same team lists it once.
    a->injuredNotify(ours, attacker, 0);
    EXPECT_EQ(a->getInvaders().size(), 1u);
    // A flag bearer that cannot be targeted is no invader.
    enemyFlag->setDetectable(false);
    EXPECT_EQ(a->getHeadTarget(), nullptr);
}

TEST_F(ArmyTest, AReplyWakingRequestSpendsTheWakeProgressAndNeverDrags) {
    TestArmy* a = army();
    a->setFlagman(role("soldier", "hp100", 1, 1000));
    RecordingCorps* captain = a->add(5, true);
    a->setActive(true);
    TestArmy* enemy = army(2000, -1);
    enemy->setFlagman(role("soldier", "hp100", -1, 2000));
    lua_CRVSpriteRole* attacker = role("soldier", "hp100", -1, 1900);
    attacker->setTeam(enemy);
    EXPECT_FALSE(a->setWaking()); // no enemy met yet
    a->injuredNotify(nullptr, attacker, 0);
    m_pField->setWakeGauge(engine::ProgressTimer::create(nullptr), nullptr);
    m_pField->addWakeProgress(99.5f);
    EXPECT_FALSE(a->setWaking()); // the progress is not full
    m_pField->addWakeProgress(0.5f);
    ASSERT_TRUE(a->setWaking());
    EXPECT_EQ(a->getPendingOrder(), TeamOrder_ReplyWaking);
    a->update(0.016f);
    EXPECT_FLOAT_EQ(m_pField->getWakeProgress(), 0);
    EXPECT_TRUE(a->isSetWaking());
    EXPECT_EQ(a->getPendingOrder(), 0);
    EXPECT_TRUE(captain->drags.empty());
    // A captain in its ultimate refuses a second request.
    m_pField->addWakeProgress(100);
    captain->waking = true;
    EXPECT_FALSE(a->setWaking());
}

// The formation joins an ultimate only when more than 3 s have passed.
TEST_F(ArmyTest, TheFormationWakesOnlyAfterThreeSeconds) {
    TestArmy* a = army();
    lua_CRVSpriteRole* hero = role("soldier", "hp100", 1, 1000);
    a->update(1.0f); // inactive: only the clock runs
    EXPECT_FALSE(a->isEnableWakeFormation());
    EXPECT_TRUE(a->setWaking(hero));
    EXPECT_FLOAT_EQ(a->getWakeStartTime(), 1.0f);
    a->update(3.0f);
    EXPECT_FALSE(a->isEnableWakeFormation());
    a->update(0.01f);
    EXPECT_TRUE(a->isEnableWakeFormation());
    a->resetWakeStartTime();
    EXPECT_FALSE(a->isEnableWakeFormation());
}

TEST_F(ArmyTest, CaptainsInTheirUltimateAreOrderedToFightOrDefend) {
    TestArmy* a = army();
    RecordingCorps* waking = a->add(5, true);
    RecordingCorps* idle = a->add(5, true);
    waking->waking = true;
    a->update(2.0f);
    a->setCaptainWaking();
    EXPECT_EQ(waking->orders.back(), TeamOrder_Fight);
    EXPECT_TRUE(idle->orders.empty());
    EXPECT_FLOAT_EQ(a->getWakeStartTime(), 2.0f);
    a->setFightMode(1);
    a->setCaptainWaking();
    EXPECT_EQ(waking->orders.back(), TeamOrder_Defend);
    EXPECT_FALSE(a->isSetWaking());
}

// Following turned off resumes the spawner only after a pan paused it.
TEST_F(ArmyTest, TurningFollowingOffResumesSpawningOnlyAfterAPan) {
    TestArmy* a = army();
    a->setCameraFollow(true);
    a->setCameraFollow(false);
    EXPECT_EQ(m_services.canUpdate, 0);

    lua_CRVSpriteRole* flag = role("watcher", "hp100", 1, 1000);
    a->setFlagman(flag);
    role("watcher", "hp100", -1, 1400); // within 3 tiles ahead of the army's 6-tile span
    a->setCameraFollow(true);
    ASSERT_TRUE(a->followEnemy());
    EXPECT_TRUE(a->isFollowingEnemy());
    EXPECT_EQ(m_services.canUpdate, -1);
    EXPECT_TRUE(a->followEnemy()); // a pan in progress answers at once
    EXPECT_EQ(m_services.canUpdate, -1);
    a->setCameraFollow(false);
    EXPECT_EQ(m_services.canUpdate, 0);
    EXPECT_FALSE(a->isFollowingEnemy());
    // The pan's own end, later, changes nothing more.
    a->followEnemyEnd();
    EXPECT_EQ(m_services.canUpdate, 0);
}

TEST_F(ArmyTest, TheCameraFollowsTheMiddleCorpsByPriority) {
    struct Case {
        int formation; // priority of the middle formation corps, 0 for none
        int captain;   // priority of the middle captain corps, 0 for none
        const char* follows;
    } cases[] = {
        {0, 0, "army"}, {3, 0, "formation"}, {0, 5, "captain"}, {5, 4, "formation"}, {4, 5, "captain"},
        {2, 5, "army"}, {5, 2, "army"},      {1, 2, "captain"}, {2, 1, "formation"}, {3, 3, "captain"},
    };
    for (const Case& c : cases) {
        TestArmy* a = army();
        RecordingCorps* formation = c.formation ? a->add(c.formation, false) : nullptr;
        RecordingCorps* captain = c.captain ? a->add(c.captain, true) : nullptr;
        engine::Node* expected = std::string(c.follows) == "army"        ? static_cast<engine::Node*>(a)
                                 : std::string(c.follows) == "formation" ? formation
                                                                         : captain;
        EXPECT_EQ(a->getMidPosCorps(), expected) << c.formation << " " << c.captain;
    }
}

} // namespace
