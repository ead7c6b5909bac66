// The corps: row offsets, the row layout, captain slots, orders, member
// loss with its kill notice, drops of the level data, recycled members
// and a corps that empties inside its last unit's death.
#include "UnitsBattleFixture.h"

#include "src/battle/army/CRVCorps.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1,"nPriority":60},
    "archer":{"sCustomArm":"unit","nType":1,"nPriority":30},
    "peasant":{"sCustomArm":"unit","nType":1,"nPriority":5}
}})";

const char* const kRules = R"({"g":{
    "Priority":{"nPriority_Corps_Mid":50,"nPriority_Corps_Back":20}
}})";

// Server items, and the prizes of the level data with their prize data.
const char* const kLevel = R"({"g":{
    "foot":{"HP":100},
    "ogre":{"HP":100,"NpcType":5},
    "giant":{"HP":100,"NpcSize":2},
    "gold":{"DropWay":2,"PrizeData":"goldData"},
    "goldData":{"PropID":7,"EquipmentType":1,"PrizeID":70,"PrizeResType":3,"PrizeResCount":250,
                "PrizeQuality":2,"CurrencyType":1,"UserProperty":"u","PrizeProperty":4,"DropIcon":"gold.png"},
    "gem":{"PrizeData":"gemData"},
    "gemData":{"PrizeResCount":1}
}})";

// An army as the corps sees it: a parent team that makes units through
// the battle field, gives the corps a slot and records members it loses.
class StubArmy : public CRVGangUp {
public:
    static StubArmy* create() {
        auto* army = new StubArmy();
        army->init();
        army->autorelease();
        return army;
    }
    engine::Point getUnitPos(const engine::Node*) override { return slot; }
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* from, int reason) override {
        lost.emplace_back(unit, reason);
        lostFrom.push_back(from);
    }
    engine::Point slot;
    std::vector<std::pair<CRVMapUnit*, int>> lost;
    std::vector<CRVGangUp*> lostFrom;
};

class CorpsTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kRules, 2, 2), 1);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kLevel, 5, 2), 1);
        m_pField = new lua_RVBattleField();
        ASSERT_TRUE(m_pField->loadMap(
            std::string(VEK2_SOURCE_DIR) + "/tests/battle/units/fixtures/unit_map.tmx", nullptr));
        m_pField->setState(1);
        RVBattleRandom::shared()->setSeed(4321);
        L = luaL_newstate();
        g_pLuaState = L;
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                checks.push_back(message);
                return true;
            });
    }
    void TearDown() override {
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
        endFrame();
        if (CRVTMXTiledMap* map = m_pField->getMap()) map->removeAllChildrenWithCleanup(true);
        endFrame();
        m_pField->release();
        g_pLuaState = nullptr;
        lua_close(L);
        CRVSpriteCatch::purge();
        UnitsBattleTest::TearDown();
    }
    CRVTMXTiledMap* map() const { return m_pField->getMap(); }
    // An army of the side on the map with a corps of its own size.
    CRVCorps* corpsOf(int side, engine::Size size = engine::Size(60, 80)) {
        army = StubArmy::create();
        army->setSide(side);
        army->setContentSize(size);
        map()->addChild(army);
        CRVCorps* corps = CRVCorps::create();
        corps->setSide(side);
        corps->setParentTeam(army);
        corps->setContentSize(size);
        map()->addChild(corps);
        return corps;
    }
    // The kill notices the field's callback object receives.
    void listenForKills() {
        luaL_dostring(L, "kills = {} cb = {kill = function(self, text) kills[#kills + 1] = text end}");
        m_pField->setCallbackLuaObjectName("cb");
        lua_settop(L, 0);
        lua_pushstring(L, "kill");
        m_pField->setKillEnemyCallBack(L);
        lua_settop(L, 0);
    }
    std::vector<std::string> kills() {
        std::vector<std::string> out;
        lua_getglobal(L, "kills");
        const int n = static_cast<int>(luaL_len(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    static std::vector<float> offsetsOf(int n, bool small) {
        std::vector<float> offsets(n, 0.0f);
        CRVCorps::arrange(offsets, small);
        return offsets;
    }

    lua_RVBattleField* m_pField = nullptr;
    StubArmy* army = nullptr;
    lua_State* L = nullptr;
    std::vector<std::string> checks;
};

TEST(CRVCorpsArrangeTest, OneRowUpToFiveUnitsAndTwoRowsBeyond) {
    struct Case {
        int n;
        bool small;
        int firstRow;
        std::vector<float> offsets;
    } cases[] = {
        {1, true, 1, {1}},
        {5, true, 5, {1, 0, -1, -2, -3}},
        {5, false, 5, {0, -1, -2, -3, -4}},
        {6, true, 3, {1.3f, 0.3f, -0.7f, 1, 0, -1}},
        {6, false, 3, {0.3f, -0.7f, -1.7f, 0, -1, -2}},
        {7, true, 4, {1.3f, 0.3f, -0.7f, -1.7f, 1, 0, -1}},
        {0, true, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> offsets(c.n, 0.0f);
        EXPECT_EQ(CRVCorps::arrange(offsets, c.small), c.firstRow) << c.n;
        ASSERT_EQ(offsets.size(), c.offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.offsets[i], 1e-5) << c.n << " #" << i;
    }
}

TEST_F(CorpsTest, UnitsStandOnTheirSlotsAndARedressNarrowsTwoRows) {
    // Five and six small units on each side: the slots of addUnit use the
    // corps' own size, those of a redress the first unit's box, narrowed by
    // the count arrange answers (r): 1 - (r - 1) / 5 * 0.2, so 0.84 for the
    // one row of five (r = 5), 0.92 for the two rows of six (r = 3).
    struct Case {
        int count, side;
        float factor;
    } cases[] = {{1, 1, 1.0f}, {5, 1, 0.84f}, {6, 1, 0.92f}, {5, -1, 0.84f}, {6, -1, 0.92f}};
    for (const Case& c : cases) {
        CRVCorps* corps = corpsOf(c.side);
        corps->setPosition(engine::Point(1000, 200));
        ASSERT_NE(corps->addUnit("soldier", "foot", c.count, nullptr), nullptr);
        ASSERT_EQ(corps->unitCount(), c.count);
        EXPECT_EQ(corps->getStringTag(), "soldier");
        const std::vector<lua_CRVSpriteRole*> units = corps->units();
        const std::vector<float> large = offsetsOf(c.count, false);
        for (int i = 0; i < c.count; ++i) {
            const engine::Point slot = corps->getUnitPos(units[i]);
            EXPECT_NEAR(slot.x, 30 + large[i] * 60 * c.side, 1e-3) << c.count << " #" << i;
            EXPECT_NEAR(slot.y, 40, 1e-3);
            // The unit stands on its slot, in map space.
            const engine::Point onMap = map()->convertToNodeSpace(corps->convertToWorldSpace(slot));
            EXPECT_NEAR(units[i]->getPositionX(), onMap.x, 1e-3);
            EXPECT_EQ(units[i]->getTeam(), corps);
            EXPECT_EQ(units[i]->getOffensive(), c.side);
        }
        corps->redress();
        const float width = units[0]->getUnitCollisionBox().size.width * c.factor;
        EXPECT_NEAR(corps->getContentSize().width, width, 1e-3) << c.count;
        const std::vector<float> small = offsetsOf(c.count, true);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(corps->getUnitPos(units[i]).x, width / 2 + small[i] * width * c.side, 1e-3) << i;
        const engine::Rect rect = corps->getTeamRect();
        EXPECT_NEAR(rect.origin.x, small.back() * width, 1e-3);
        EXPECT_NEAR(rect.size.width, (small.front() - small.back()) * width, 1e-3);
        corps->removeAllUnit();
        corps->removeFromParent();
        army->removeFromParent();
    }
}

TEST_F(CorpsTest, LargeFirstUnitsStandOnOneSlotFurtherBack) {
    // A boss (NpcType 5) or a unit wider than half a tile is large: its
    // offsets start at 0.
    for (const char* server : {"ogre", "giant"}) {
        CRVCorps* corps = corpsOf(1);
        corps->addUnit("soldier", server, 2, nullptr);
        corps->redress();
        const std::vector<lua_CRVSpriteRole*> units = corps->units();
        const float width = corps->getContentSize().width;
        EXPECT_NEAR(corps->getUnitPos(units[0]).x, width / 2, 1e-3) << server;
        EXPECT_NEAR(corps->getUnitPos(units[1]).x, width / 2 - width, 1e-3) << server;
        corps->removeAllUnit();
    }
}

TEST_F(CorpsTest, CaptainSlotsFollowTheArmyAndPrioritiesComeFromTheFirstUnit) {
    // nPriority 60 > mid 50 gives 5, 30 > back 20 gives 3, 5 gives 1.
    struct Case {
        const char* name;
        int priority;
    } cases[] = {{"soldier", 5}, {"archer", 3}, {"peasant", 1}};
    for (const Case& c : cases) {
        CRVCorps* corps = corpsOf(1, engine::Size(100, 60));
        corps->addCaptain(c.name, "foot", 1, nullptr);
        lua_CRVSpriteRole* captain = corps->firstUnit();
        ASSERT_NE(captain, nullptr);
        EXPECT_EQ(corps->getTeamPriority(), c.priority) << c.name;
        EXPECT_EQ(corps->getDyncPriority(), c.priority);
        EXPECT_EQ(captain->getCorpsPriority(), c.priority);
        EXPECT_EQ(corps->getUnitPos(captain), engine::Point(50, 30)); // the middle of the army's size
        // A later unit of another kind does not change the corps' priority.
        corps->addUnit("peasant", "foot", 1, nullptr);
        EXPECT_EQ(corps->getTeamPriority(), c.priority);
        // The corps node follows the slot the army gives it while active.
        army->setPosition(engine::Point(700, 100));
        army->slot = engine::Point(-150, 20);
        corps->update(0.016f);
        EXPECT_EQ(corps->getPosition(), map()->convertToNodeSpace(army->convertToWorldSpace(army->slot)));
        corps->visible(false, false, false, -1);
        army->slot = engine::Point(0, 0);
        corps->update(0.016f);
        EXPECT_NE(corps->getPosition(), map()->convertToNodeSpace(army->convertToWorldSpace(army->slot)));
        corps->removeAllUnit();
    }
    EXPECT_TRUE(checks.empty());
}

TEST_F(CorpsTest, OrdersReachTheUnitsAndTheCurrentOrderOnlyWhenOneTookIt) {
    CRVCorps* corps = corpsOf(1);
    corps->addUnit("soldier", "foot", 3, nullptr);
    EXPECT_TRUE(corps->setControlOrder(10003));
    EXPECT_EQ(corps->getOrder(), 10003);
    for (lua_CRVSpriteRole* unit : corps->units())
        EXPECT_EQ(unit->getOrder(), 10003);
    // Every unit refuses an order it already has: false, and no change.
    corps->setOrder(10001);
    EXPECT_EQ(corps->getOrder(), 10001);
    EXPECT_FALSE(corps->setControlOrder(10001));
    for (lua_CRVSpriteRole* unit : corps->units())
        unit->setOrderLock(true);
    EXPECT_FALSE(corps->setControlOrder(10002));
    EXPECT_EQ(corps->getOrder(), 10001);
    for (lua_CRVSpriteRole* unit : corps->units())
        unit->setOrderLock(false);
    // A negative current order makes setOrder ignore orders; the drags
    // (setControlOrder) still reach the units.
    corps->setControlOrder(-1);
    corps->setOrder(10003);
    EXPECT_EQ(corps->getOrder(), -1);
    EXPECT_EQ(corps->firstUnit()->getOrder(), -1);
    corps->dragUp(nullptr, 10006);
    EXPECT_EQ(corps->getOrder(), 10006);
    corps->removeAllUnit();
}

TEST_F(CorpsTest, OnlyAnEnemyCorpsLosingAUnitOtherwiseThanByExpulsionReportsTheKill) {
    listenForKills();
    const CRVGangUp::Info info{nullptr, "4-2", 900};
    struct Case {
        int side;
        bool expel;
        std::vector<std::string> kills;
    } cases[] = {
        {-1, false, {"4-2-1"}}, // an enemy unit dies: its group key
        {-1, true, {}},         // expelled
        {1, false, {}},         // the player's side
    };
    for (const Case& c : cases) {
        luaL_dostring(L, "kills = {}");
        CRVCorps* corps = corpsOf(c.side);
        corps->addUnit("soldier", "foot", 2, &info);
        lua_CRVSpriteRole* first = corps->firstUnit();
        lua_CRVSpriteRole* second = corps->lastUnit();
        EXPECT_EQ(first->getSpawnGroupId(), 900);
        EXPECT_EQ(second->getSpawnLabel(), "4-2-2");
        if (c.expel)
            corps->expelUnit(first);
        else
            first->changeAction(3);
        EXPECT_EQ(first->getTeam(), nullptr);
        EXPECT_EQ(corps->units(), std::vector<lua_CRVSpriteRole*>{second});
        EXPECT_EQ(kills(), c.kills) << c.side << c.expel;
        // The rest closes up: one unit left, on the first slot.
        EXPECT_NEAR(corps->getUnitPos(second).x, corps->getContentSize().width / 2 * (1 + 2 * c.side), 1e-3);
        EXPECT_TRUE(army->lost.empty());
        corps->removeAllUnit();
    }
}

TEST_F(CorpsTest, AnEmptiedCorpsLivesUntilItsLastUnitsDeathHasReturned) {
    CRVCorps* corps = corpsOf(-1);
    corps->addUnit("soldier", "foot", 1, nullptr);
    lua_CRVSpriteRole* unit = corps->firstUnit();
    engine::WeakRef<CRVCorps> weak(corps);
    // The map holds the corps; autoreleased at creation, it has gone from
    // the frame's pool already.
    endFrame();
    ASSERT_EQ(corps->retainCount(), 1u);
    unit->changeAction(3);
    // The unit's death emptied the corps: it told the army, left the map
    // and deactivated, but still lives for the rest of the frame.
    ASSERT_NE(weak.get(), nullptr);
    EXPECT_EQ(corps->getParent(), nullptr);
    EXPECT_FALSE(corps->isActive());
    ASSERT_EQ(army->lost.size(), 1u);
    EXPECT_EQ(army->lost[0].first, unit);
    EXPECT_EQ(army->lost[0].second, 0);
    EXPECT_EQ(army->lostFrom[0], corps);
    endFrame();
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(CorpsTest, DropsGoToTheUnitOfTheirNumberWithThePrizeDataRead) {
    const std::vector<CRVGangUp::Drop> drops = {{{"gold", "gem", "missing"}, 2}, {{"gem"}, 5}};
    const CRVGangUp::Info info{&drops, "1-3", 7};
    CRVCorps* corps = corpsOf(-1);
    corps->addUnit("soldier", "foot", 3, &info);
    const std::vector<lua_CRVSpriteRole*> units = corps->units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0]->getDropCount(), 0);
    EXPECT_EQ(units[2]->getDropCount(), 0);
    const std::vector<CRVDropProperty>& prizes = units[1]->getDropList();
    ASSERT_EQ(prizes.size(), 3u);
    const CRVDropProperty& gold = prizes[0];
    EXPECT_EQ(gold.DropWay, 2);
    EXPECT_EQ(gold.PropID, 7);
    EXPECT_EQ(gold.EquipmentType, 1);
    EXPECT_EQ(gold.PrizeID, 70);
    EXPECT_EQ(gold.PrizeResType, 3);
    EXPECT_EQ(gold.PrizeResCount, 250);
    EXPECT_EQ(gold.PrizeQuality, 2);
    EXPECT_EQ(gold.CurrencyType, 1);
    EXPECT_EQ(gold.UserProperty, "u");
    EXPECT_EQ(gold.PrizeProperty, 4);
    EXPECT_EQ(gold.DropIcon, "gold.png");
    EXPECT_EQ(gold.groupKey, "1-3-2");
    EXPECT_EQ(gold.dropId, "gold");
    // Unset numbers stay -1; a name without an item stays all -1 and
    // unnamed, as the unit's drop code expects.
    EXPECT_EQ(prizes[1].DropWay, -1);
    EXPECT_EQ(prizes[1].PrizeResCount, 1);
    EXPECT_EQ(prizes[1].dropId, "gem");
    EXPECT_EQ(prizes[2].PrizeResCount, -1);
    EXPECT_EQ(prizes[2].dropId, "");
    corps->removeAllUnit();
}

TEST_F(CorpsTest, TheArenaDiscardsDropsWithACheck) {
    m_pField->startGame(nullptr, 1, 1, 9999, "", 0, false);
    const std::vector<CRVGangUp::Drop> drops = {{{"gold"}, 1}};
    const CRVGangUp::Info info{&drops, "1-1", 7};
    CRVCorps* corps = corpsOf(-1);
    checks.clear();
    corps->addUnit("soldier", "foot", 1, &info);
    EXPECT_EQ(corps->firstUnit()->getDropCount(), 0);
    EXPECT_EQ(checks, std::vector<std::string>{"setDrop ! arena has drop things! "});
    corps->removeAllUnit();
    m_pField->unscheduleAllSelectors(); // the running battle's checks hold the field
}

TEST_F(CorpsTest, AMemberThePoolTookBackIsDroppedWithoutBeingTouched) {
    CRVCorps* corps = corpsOf(1);
    corps->addUnit("soldier", "foot", 2, nullptr);
    lua_CRVSpriteRole* gone = corps->firstUnit();
    lua_CRVSpriteRole* kept = corps->lastUnit();
    // Handed back behind the corps' back: a new unit id, and another team
    // may hold it by now.
    CRVGangUp other;
    gone->leaveBattle();
    gone->setTeam(&other);
    EXPECT_EQ(corps->units(), std::vector<lua_CRVSpriteRole*>{kept});
    EXPECT_TRUE(corps->setControlOrder(10003));
    EXPECT_EQ(kept->getOrder(), 10003);
    EXPECT_NE(gone->getOrder(), 10003);
    corps->update(0.016f);
    EXPECT_EQ(corps->getMembers().size(), 1u);
    EXPECT_EQ(gone->getTeam(), &other);
    gone->setTeam(nullptr);
    corps->removeAllUnit();
}

TEST_F(CorpsTest, AUnitAddedDuringTheBattleLandsBehindTheTailAndWaitsForItsLight) {
    CRVCorps* corps = corpsOf(1);
    lua_CRVSpriteRole* flagman = corps->addUnit("soldier", "foot", 1, nullptr) ? corps->firstUnit() : nullptr;
    ASSERT_NE(flagman, nullptr);
    army->setFlagman(flagman);
    const float tail = corps->getTailPos();
    // The army waits: the new unit stays (10000); otherwise it waits (10002).
    for (int armyOrder : {10002, 10003}) {
        army->setOrder(armyOrder);
        army->setActive(true);
        RVBattleRandom reference;
        reference.setSeed(RVBattleRandom::shared()->getSeed());
        reference.BF_rand(); // the row the map gives the unit
        const int r = reference.BF_rand() % 6;
        auto* unit = dynamic_cast<lua_CRVSpriteRole*>(corps->supplyUnit("soldier", "foot"));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(RVBattleRandom::shared()->getSeed(),
                  reference.getSeed()); // the row's and the place's draws
        EXPECT_NEAR(unit->getPositionX(), tail + 100 * (r * 0.2f - 1), 1e-3) << armyOrder;
        EXPECT_EQ(unit->getOrder(), armyOrder == 10002 ? 10000 : 10002);
        // Without the born light's picture the lock goes at once.
        EXPECT_FALSE(unit->getOrderLock());
        EXPECT_EQ(unit->getTeam(), corps);
    }
    army->setFlagman(nullptr);
    corps->removeAllUnit();
}

} // namespace
