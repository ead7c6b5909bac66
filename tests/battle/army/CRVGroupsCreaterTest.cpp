// The groups creator: level data into records, spawning by the screen's
// reach and by time, wave reports, pauses, drops by sorted group number,
// the player's army, and the demo's level data.
#include "ArmyTestSupport.h"
#include "LevelFixture.h"

#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/army/CRVCreaterOption.h"
#include "src/battle/army/CRVGroupsCreater.h"
#include "src/battle/army/lua_CRVBoss.h"
#include "src/battle/army/lua_CRVDestructor.h"
#include "src/battle/army/lua_CRVLoafer.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/lua/LuaState.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

using namespace army_test;

namespace {

// One soldier arm serves the troops of all the descriptions. The other three are flag bearers that
// the tests look for by name: Flagman on the player's side, Evil for a loafer and Evil_2 for a
// boss.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "Flagman":{"sCustomArm":"unit","nType":1},
    "Evil":{"sCustomArm":"unit","nType":1},
    "Evil_2":{"sCustomArm":"unit","nType":1}
}})";

// The units' items every description below shares.
const char* const kUnitItems = R"(
unit foot soldier HP=100 NpcCamp=0
unit wave soldier HP=100 NpcCamp=1
unit ogre soldier HP=100 NpcType=5
)";

// One call of the script's wave callback, its fields in the order of the arguments. The time is
// compared exactly, which works because the descriptions give whole seconds: 25 - 10 is 15 without
// rounding.
struct Wave {
    int number, count;
    float toNext;
    int leader;
    bool operator==(const Wave& o) const {
        return number == o.number && count == o.count && toNext == o.toNext && leader == o.leader;
    }
};

// Gives each test a battle field, a fresh shared creator and a Lua state that records what the
// field reports. A test loads its level, sets the mode or the map's position if it needs to, calls
// init() and then drives checkUpdate() by hand.
class GroupsCreaterTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        ArmyBattleTest::SetUp();
        loadUnits(kUnits);
        L = luaL_newstate();
        g_pLuaState = L;
        // The state opens no Lua libraries, so these functions keep to plain tables and the length
        // operator. Both take self first, since they are called as methods of cb, and each wave is
        // kept as a row of four numbers that waves() reads back.
        luaL_dostring(L, "waves = {} warnings = 0 "
                         "cb = {wave = function(self, n, c, t, l) waves[#waves + 1] = {n, c, t, l} end, "
                         "warning = function(self) warnings = warnings + 1 end}");
        m_pField->setCallbackLuaObjectName("cb");
        // The callback's name is handed over on the Lua stack, so the stack is emptied first to
        // make the name its sole value, and emptied again afterwards.
        lua_settop(L, 0);
        lua_pushstring(L, "wave");
        m_pField->setWaveCallBack(L);
        lua_settop(L, 0);
        CRVGroupsCreater::purge();
    }
    void TearDown() override {
        // The creator and the field's timers go before the base takes the battle down. The Lua
        // state is closed last, with the global pointer cleared first, so that nothing reached
        // during the base's TearDown finds a closed state.
        CRVGroupsCreater::purge();
        m_pField->unscheduleAllSelectors();
        ArmyBattleTest::TearDown();
        g_pLuaState = nullptr;
        lua_close(L);
    }
    // The description's three tables into set 5, through the project's
    // level data writer.
    void level(const std::string& description) {
        vek2::fixture::LevelData data;
        std::string error;
        // The shared units are appended after the description, so groups name units that are
        // defined further down. That works because the parser checks such names after it has read
        // the whole text. A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(vek2::fixture::parseLevelDescription(description + kUnitItems, data, error)) << error;
        // The three tables are loaded one after another into the same set. A table the description
        // leaves empty is skipped, as there is nothing to load from it.
        for (const auto* table : {&data.troops, &data.groups, &data.drops})
            if (!table->empty())
                ASSERT_EQ(
                    CRVSpriteConfigManager::share()->load(vek2::fixture::levelJson(*table).c_str(), 5, 2), 1);
    }
    // The battle mode, as a started battle has it.
    void startMode(int mode) {
        m_pField->startGame(nullptr, 1, 1, mode, "", 0, false);
        // Starting the game schedules updates of its own. They are dropped so that time passes for
        // the creator just when a test calls checkUpdate().
        m_pField->unscheduleAllSelectors();
    }
    CRVGroupsCreater* init() {
        // Call this after level() and startMode(): init() builds the groups from the loaded set
        // and already depends on the battle's mode. It uses EXPECT because a googletest ASSERT
        // can't be used in a function that returns a value.
        CRVGroupsCreater* creater = CRVGroupsCreater::share();
        EXPECT_TRUE(creater->init());
        return creater;
    }
    // Moves the map so that the screen's right edge is at x in map space.
    void reachTo(float x) {
        const engine::Size window = engine::Director::sharedDirector()->getWinSize();
        // A map point x appears on screen at x plus the map's position. In a window 1000 wide,
        // reaching 1500 puts the map at -500, and 1500 - 500 is the right edge at 1000.
        map()->setPosition(engine::Point(window.width - x, 0));
    }
    std::vector<std::string> groupNames(const CRVGroupsCreater* creater) const {
        std::vector<std::string> names;
        for (const auto& group : creater->getGroups())
            names.push_back(group.name);
        return names;
    }
    std::vector<Wave> waves() {
        std::vector<Wave> out;
        lua_getglobal(L, "waves");
        for (int i = 1; i <= static_cast<int>(luaL_len(L, -1)); ++i) {
            // Lua rows and their fields count from 1. After this call the row is on top of the
            // stack, and each field is popped before the next is read, so index -1 names the row
            // again. The pops leave the stack as it was found, which lets tests call this
            // repeatedly.
            lua_rawgeti(L, -1, i);
            Wave w{};
            for (int k = 1; k <= 4; ++k) {
                lua_rawgeti(L, -1, k);
                const double v = lua_tonumber(L, -1);
                if (k == 1) w.number = static_cast<int>(v);
                if (k == 2) w.count = static_cast<int>(v);
                if (k == 3) w.toNext = static_cast<float>(v);
                if (k == 4) w.leader = static_cast<int>(v);
                lua_pop(L, 1);
            }
            out.push_back(w);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    int warnings() {
        lua_getglobal(L, "warnings");
        const int n = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    }
    // This is the field's own list and not a copy, so it grows as groups spawn. A test that wants
    // to compare it with an earlier state has to copy it first.
    std::vector<CRVGangUp*>& enemies() { return m_pField->getLoafers(); }

    lua_State* L = nullptr;
};

TEST(CRVCreaterOptionTest, WhichEntriesBecomeCaptains) {
    CRVSpriteConfig config;
    // The last argument is 2 for JSON text held in memory; the demo's test passes 1 with the path
    // of a file.
    ASSERT_TRUE(config.load(R"({"g":{"boss":{"NpcType":5},"foot":{"NpcType":0}}})", 2));
    CRVSpriteConfigItem* boss = config.find("boss");
    CRVSpriteConfigItem* foot = config.find("foot");
    // Kind 1 makes a captain of whatever it is given, even of no item. Kind 2 does so just for an
    // item whose NpcType is 5, and a null item is simply no captain. The other kinds tried, 0, 3
    // and the out-of-range -1, make none.
    struct Case {
        int kind;
        CRVSpriteConfigItem* item;
        bool captain;
    } cases[] = {
        {0, boss, false}, {0, foot, false}, {1, boss, true},     {1, foot, true},  {1, nullptr, true},
        {2, boss, true},  {2, foot, false}, {2, nullptr, false}, {3, boss, false}, {-1, boss, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRVCreaterOption(c.kind).isAddToCaptain(c.item), c.captain) << c.kind;
}

TEST_F(GroupsCreaterTest, AGroupSpawnsOnceTheScreenEdgePassesFiveTilesBeforeIt) {
    level(R"(
group Near at 20 2
  soldier NearFoot 2 foot
group Off at 25 2 invalid
  soldier OffFoot 1 foot
group Far at 30 2
  soldier FarFoot 1 foot
)");
    CRVGroupsCreater* creater = init();
    ASSERT_EQ(groupNames(creater), (std::vector<std::string>{"Near", "Far"})); // the invalid one is no group
    // 100-pixel tiles: Near spawns past 20 x 100 - 5 x 100 = 1500, Far past
    // 2500 (both strictly).
    struct Step {
        float reach;
        std::size_t spawned;
        bool all;
    } steps[] = {{1400, 0, false}, {1500, 0, false}, {1501, 1, false}, {2500, 1, false}, {2501, 2, true}};
    // The steps share one creator, so the reach may only grow and the counts are running totals.
    // The time step plays no part here, as these groups wait for distance.
    for (const Step& s : steps) {
        reachTo(s.reach);
        creater->checkUpdate(0.016f);
        EXPECT_EQ(creater->getNextIndex(), s.spawned) << s.reach;
        EXPECT_EQ(enemies().size(), s.spawned) << s.reach;
        EXPECT_EQ(creater->isAllSpawned(), s.all) << s.reach;
    }
    // Enemy loafers at their groups' cells, flag bearer "Evil", the units
    // of their entries; Near's units carry their group keys.
    auto* near = dynamic_cast<lua_CRVLoafer*>(enemies()[0]);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->getSide(), -1);
    ASSERT_NE(near->getFlagman(), nullptr);
    EXPECT_EQ(near->getFlagman()->getUnitName(), "Evil");
    // The list holds the two soldiers of the entry; the flag bearer checked above is not counted
    // in it.
    CRVGangUp::UnitList units;
    near->getAllUnits(units);
    ASSERT_EQ(units.size(), 2u);
    // The key is group, entry and unit, each from 1: Near is the first group, NearFoot its first
    // entry, and units[1] that entry's second soldier.
    EXPECT_EQ(dynamic_cast<lua_CRVSpriteAI*>(units[1])->getSpawnLabel(), "1-1-2");
    // The position is in tiles, as the level data gives it, and not in pixels.
    EXPECT_EQ(creater->getLastGroupsPos(), engine::Point(30, 2));
}

TEST_F(GroupsCreaterTest, WithTheMinimapShownEveryGroupIsMadeHiddenAtTheStartAndShownInItsTurn) {
    level(R"(
group Near at 20 2
  soldier NearFoot 2 foot
group Far at 30 2
  soldier FarFoot 1 foot
)");
    // The battle takes its minimap from the scripts (any shown node will do).
    registerRVBattleField(L);
    Lunar<lua_RVBattleField>::push(L, m_pField, false);
    lua_setglobal(L, "lMinimap");
    // On stage, so that the hidden units let their HP bars go as the battle
    // leaves.
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    scene->addChild(m_pField);
    // This start passes the Lua state, unlike startMode(), because the minimap is looked up among
    // its globals. It has to come before init(), which decides from it whether to make the groups
    // in advance.
    m_pField->startGame(L, 1, 1, 1, "", 0, false);
    m_pField->unscheduleAllSelectors();
    ASSERT_TRUE(m_pField->isEnableMinimap());
    CRVGroupsCreater* creater = init();
    EXPECT_TRUE(creater->isPreCreated());
    // The index counts the groups whose turn has come, so it is still 0 although both groups
    // already exist as hidden enemies.
    EXPECT_EQ(creater->getNextIndex(), 0u);
    ASSERT_EQ(enemies().size(), 2u);
    // A copy of the pointers, so that the comparison after the steps shows that the same objects
    // were activated and none was added or replaced.
    std::vector<CRVGangUp*> made = enemies();
    struct Step {
        float reach;
        bool nearShown, farShown;
    } steps[] = {{1500, false, false}, {1501, true, false}, {2501, true, true}};
    for (const Step& s : steps) {
        reachTo(s.reach);
        creater->checkUpdate(0.016f);
        EXPECT_EQ(made[0]->isActive(), s.nearShown) << s.reach;
        EXPECT_EQ(made[1]->isActive(), s.farShown) << s.reach;
    }
    EXPECT_EQ(enemies(), made); // shown, not made again
    EXPECT_TRUE(creater->isAllSpawned());
    // The field leaves while the scene is still running, so its units get their exit on stage. The
    // scene's own exit follows, and the release pairs with the retain above.
    m_pField->removeFromParent();
    scene->onExit();
    scene->release();
}

TEST_F(GroupsCreaterTest, PausesNestAndEveryOneMustEndBeforeSpawningResumes) {
    level("group G at 1 2\n  soldier GFoot 1 foot\n");
    CRVGroupsCreater* creater = init();
    // The group's threshold is 1 x 100 - 5 x 100 = -400, so a reach of 5000 is far past it and the
    // pauses alone hold the group back.
    reachTo(5000);
    creater->setCanUpdate(false); // the army's camera pan
    creater->setCanUpdate(false); // a plot scene
    creater->checkUpdate(0.016f);
    // Pauses are counted and not just switched: two were begun, so this first end leaves one open
    // and the next check must still spawn nothing.
    creater->setCanUpdate(true);
    creater->checkUpdate(0.016f);
    EXPECT_EQ(creater->getNextIndex(), 0u);
    creater->setCanUpdate(true);
    creater->checkUpdate(0.016f);
    EXPECT_EQ(creater->getNextIndex(), 1u);
    EXPECT_TRUE(creater->isAllSpawned());
}

TEST_F(GroupsCreaterTest, TimedWavesComeInTheirTimeAndReportTheNextWave) {
    startMode(3);
    // The later group is written first, so the expected order can come from the appear times
    // alone.
    level(R"(
group Second at 2 2 appear 25
  soldier SecondIdle 0 wave npc 7
  soldier SecondFoot 2 wave npc 8
group First at 9 2 appear 10
  soldier FirstFoot 1 wave npc 5
)");
    map()->setPosition(engine::Point(-250, 0)); // the screen's left edge at 2.5 tiles
    CRVGroupsCreater* creater = init();
    ASSERT_EQ(groupNames(creater), (std::vector<std::string>{"First", "Second"})); // by time
    EXPECT_EQ(creater->getWaveCount(), 2);
    // The time steps add up to 9.5, 10, 24.9 and 25.1 seconds. A report holds the wave's number,
    // the number of waves, the seconds to the next wave and the next leader's npc number; the last
    // wave has no successor and reports 0 and -1. The waves column is the whole record so far, so
    // a wave reported twice would fail as well.
    struct Step {
        float dt;
        std::size_t spawned;
        std::vector<Wave> waves;
    } steps[] = {
        {9.5f, 0, {}},
        {0.5f, 1, {{1, 2, 15, 8}}}, // at 10 s exactly; the next leader skips an entry of no units
        {14.9f, 1, {{1, 2, 15, 8}}},
        {0.2f, 2, {{1, 2, 15, 8}, {2, 2, 0, -1}}},
    };
    for (const Step& s : steps) {
        creater->checkUpdate(s.dt);
        EXPECT_EQ(creater->getNextIndex(), s.spawned);
        EXPECT_EQ(waves(), s.waves);
    }
    EXPECT_TRUE(creater->isAllSpawned());
    // Destructors, whose x counts from the screen's left edge.
    ASSERT_EQ(enemies().size(), 2u);
    EXPECT_NE(dynamic_cast<lua_CRVDestructor*>(enemies()[0]), nullptr);
    // The map stands at -250 pixels and a tile is 100 wide, so 2.5 tiles are added to the group's
    // x: 9 becomes 11.5 and 2 becomes 4.5.
    EXPECT_NEAR(creater->getGroups()[0].position.x, 9 + 2.5f, 1e-4);
    EXPECT_NEAR(creater->getGroups()[1].position.x, 2 + 2.5f, 1e-4);
}

TEST_F(GroupsCreaterTest, GroupsOfOnePositionKeepTheirOrderAndTheirDrops) {
    // Forty groups on two positions: a sort that moves equal keys would
    // move groups, and with them the group numbers that drops name.
    std::string description;
    for (int i = 0; i < 40; ++i) {
        const std::string g = "G" + std::to_string(i);
        description += "group " + g + " at " + (i % 2 ? "10" : "20") + " 2\n";
        // Entry B has no units but keeps its place, so C stays the third entry. Each group
        // therefore holds 1 + 0 + 3 = 4 soldiers, and the label 3-3-2 means the second soldier of
        // C.
        description +=
            "  soldier " + g + "A 1 foot\n  soldier " + g + "B 0 foot\n  soldier " + g + "C 3 foot\n";
    }
    // Group 3 after sorting is G5 (the odd groups come first); its third
    // entry's second unit gets the gold.
    description += "drop 3-3-2 gold\nprize gold DropWay=1 PrizeData=goldData\n"
                   "prize goldData CurrencyType=1 PrizeResCount=9 DropIcon=gold\n";
    level(description);
    CRVGroupsCreater* creater = init();
    std::vector<std::string> expected;
    // The odd groups stand at 10 tiles and the even ones at 20, so a stable sort gives G1, G3, G5
    // and on to G39, then G0, G2 and on to G38.
    for (int parity : {1, 0})
        for (int i = parity; i < 40; i += 2)
            expected.push_back("G" + std::to_string(i));
    EXPECT_EQ(groupNames(creater), expected);
    // Drops are looked up by group and entry; the unit number is kept in the drop found. An entry
    // without drops gives null.
    ASSERT_NE(creater->findDropData("3-3"), nullptr);
    EXPECT_EQ(creater->findDropData("3-1"), nullptr);
    // The ten-tile groups spawn past 1000 - 500 = 500 and the others past 2000 - 500 = 1500. One
    // check spawns all twenty that are due, in sorted order, so enemies()[2] below is group 3.
    reachTo(1000); // the ten-tile groups only
    creater->checkUpdate(0.016f);
    ASSERT_EQ(enemies().size(), 20u);
    CRVGangUp::UnitList units;
    enemies()[2]->getAllUnits(units);
    ASSERT_EQ(units.size(), 4u);
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto* unit = dynamic_cast<lua_CRVSpriteAI*>(units[i]);
        const bool gold = unit->getSpawnLabel() == "3-3-2";
        EXPECT_EQ(unit->getDropCount(), gold ? 1 : 0) << unit->getSpawnLabel();
        // The 9 is reached in steps: the drop names the prize gold, whose PrizeData names
        // goldData, whose PrizeResCount is the amount.
        if (gold) EXPECT_EQ(unit->getDropList()[0].PrizeResCount, 9);
    }
}

TEST_F(GroupsCreaterTest, ABossLedGroupIsABossWithItsBossAsCaptainAndWarnsTheScripts) {
    // The leader is the unit of a group's first entry: C is led by its
    // boss, D by a foot soldier (its boss is then a soldier of a loafer).
    level(R"(
group C at 1 2
  soldier CBoss 1 ogre
  soldier CFoot 2 foot
group D at 2 2
  soldier DFoot 1 foot
  soldier DBoss 1 ogre
)");
    CRVGroupsCreater* creater = init();
    reachTo(5000);
    creater->checkUpdate(0.016f);
    ASSERT_EQ(enemies().size(), 2u);
    auto* boss = dynamic_cast<lua_CRVBoss*>(enemies()[0]);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getFlagman()->getUnitName(), "Evil_2");
    // The boss counts as a captain and not as a formation, which leaves the two foot soldiers as
    // the one formation. In the loafer below, the boss's entry is a formation like the other,
    // giving 2 formations and no captain.
    EXPECT_EQ(boss->getCaptainsNum(), 1);
    EXPECT_EQ(boss->getFormationNum(), 1);
    auto* loafer = dynamic_cast<lua_CRVLoafer*>(enemies()[1]);
    ASSERT_NE(loafer, nullptr);
    EXPECT_EQ(dynamic_cast<lua_CRVBoss*>(enemies()[1]), nullptr);
    EXPECT_EQ(loafer->getCaptainsNum(), 0);
    EXPECT_EQ(loafer->getFormationNum(), 2);
    // Two groups spawned and one warning came: the boss inside the loafer raises none.
    EXPECT_EQ(warnings(), 1);
}

TEST_F(GroupsCreaterTest, ThePlayersArmyComesFromItsArmyItemExceptWithoutTroops) {
    level("army Troop at 7 2\n  soldier THero 1 foot hero\n  soldier TFoot 3 foot\n"
          "army Empty at 0 0\n");
    CRVGroupsCreater* creater = init();
    // Two ways to get no army: an item that does not exist, and one that exists but lists no
    // soldiers.
    EXPECT_EQ(creater->createArmy("Missing"), nullptr);
    EXPECT_EQ(creater->createArmy("Empty"), nullptr);
    auto* army = dynamic_cast<lua_CRVArmy*>(creater->createArmy("Troop"));
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->getSide(), 1);
    // The entry marked hero becomes the captain and the three foot soldiers one formation, so the
    // total is 1 + 3 = 4.
    EXPECT_EQ(army->getCaptainsNum(), 1);
    EXPECT_EQ(army->getFormationNum(), 1);
    EXPECT_EQ(army->getTotalNum(), 4);
    // The standard army's flag bearer stands half the army's length (6
    // slots) behind the start, not at the army item's cell.
    ASSERT_NE(army->getFlagman(), nullptr);
    EXPECT_NEAR(army->getFlagman()->getUnitNode()->getPositionX(), -300, 1e-3);
    // The army is on the player's side and must not turn up in the list of enemies.
    EXPECT_TRUE(enemies().empty());
}

TEST_F(GroupsCreaterTest, TheFieldsNewLoaferAndANewArmyStandAtTheirCellsWithoutSoldiers) {
    // createLoafer() goes through the installed army services, and the fixture's stand in for the
    // real ones. The real services are installed for this one call and the fixture's put back at
    // once, as the rest of the test and the teardown run with them.
    CRVBattleArmyServices::install(BattleArmyServices::shared());
    CRVGangUp* loafer = m_pField->createLoafer(engine::Point(12, 2));
    CRVBattleArmyServices::install(&m_services);
    ASSERT_NE(dynamic_cast<lua_CRVLoafer*>(loafer), nullptr);
    // The field has entered its new loafer among the enemies. The army made further down is handed
    // to the caller alone, which is why the friends list is still empty at the end.
    EXPECT_EQ(enemies(), std::vector<CRVGangUp*>{loafer});
    EXPECT_EQ(loafer->getSide(), -1);
    EXPECT_TRUE(loafer->isActive()); // its formation is finished
    EXPECT_EQ(loafer->getUnitNum(), 0);
    ASSERT_NE(loafer->getFlagman(), nullptr);
    EXPECT_EQ(loafer->getFlagman()->getUnitName(), "Evil");
    // Cells become pixels at 100 to the tile: 12 gives 1200 here, and 3 gives 300 for the army.
    EXPECT_NEAR(loafer->getFlagman()->getUnitNode()->getPositionX(), 1200, 1e-3);
    CRVGangUp* army = CRVGroupsCreater::share()->createArmy(engine::Point(3, 1));
    ASSERT_NE(dynamic_cast<lua_CRVArmy*>(army), nullptr);
    EXPECT_EQ(army->getSide(), 1);
    EXPECT_TRUE(army->isActive());
    EXPECT_EQ(army->getFlagman()->getUnitName(), "Flagman");
    EXPECT_NEAR(army->getFlagman()->getUnitNode()->getPositionX(), 300, 1e-3);
    EXPECT_TRUE(m_pField->getFriends().empty());
}

TEST_F(GroupsCreaterTest, NoPlayersArmyInAPlotBattleAndNoDropsInTheArena) {
    // The army and the drop are both valid here, so a null result below can come from the battle
    // mode alone.
    level("army Troop at 7 2\n  soldier TFoot 1 foot\n"
          "group G at 1 2\n  soldier GFoot 1 foot\ndrop 1-1-1 p\nprize p PrizeData=q\n");
    startMode(9998);
    EXPECT_EQ(init()->createArmy("Troop"), nullptr);
    // The creator is shared and has already read this level, so it is purged to make the second
    // mode start from a new one.
    CRVGroupsCreater::purge();
    startMode(9999);
    // The recorded messages are cleared so that the one looked for must come from the init() that
    // follows. That init() still succeeds: the arena reports the drop list and leaves it out.
    m_checks.clear();
    CRVGroupsCreater* creater = init();
    EXPECT_TRUE(checked("arena has droplist!"));
    EXPECT_EQ(creater->findDropData("1-1"), nullptr);
}

TEST_F(GroupsCreaterTest, TheDemosLevelDataMakesItsArmyItsWavesAndItsDrop) {
    // The three files go into set 5, where init() looks for its level, and the message names the
    // file if one fails to load.
    for (const char* file : {"TEST_Troop.json", "TEST_NPC.json", "TEST_Drop.json"})
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(
                      (std::string(VEK2_SOURCE_DIR) + "/content/demo/conf/" + file).c_str(), 5, 1),
                  1)
            << file;
    CRVGroupsCreater* creater = init();
    EXPECT_EQ(groupNames(creater),
              (std::vector<std::string>{"Guards", "Tower", "Raiders", "Citadel", "Boss"}));
    EXPECT_EQ(creater->getWaveCount(), 5);
    // Group 1 after sorting is Guards, so the demo's single drop belongs to the first unit of its
    // first entry.
    const std::vector<CRVGangUp::Drop>* drops = creater->findDropData("1-1");
    ASSERT_NE(drops, nullptr);
    ASSERT_EQ(drops->size(), 1u);
    EXPECT_EQ((*drops)[0].unitNumber, 1);
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    CRVSpriteConfigItem* troop = level->find("Troop");
    ASSERT_NE(troop, nullptr);
    EXPECT_EQ(troop->getListString("Soldiers", 1, {}).size(), 5u); // two heroes, three troop kinds
}

TEST(LevelFixtureTest, MalformedDescriptionsAreRefusedWithTheirLine) {
    // Errors seen while reading a statement carry its line number. Undefined or repeated names are
    // found when the whole text is known, and those messages quote the name instead. The drop 1-2
    // is refused for having two numbers where three are needed.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"soldier A 1 u", "line 1: soldier before any army or group"},
        {"group G 1 2", "line 1: group needs NAME at X Y"},
        {"group G at 1 2\n  soldier A x u", "line 2: soldier needs ENTRY NUM DATA"},
        {"group G at 1 2\n  soldier A 1 u", "soldier A names the undefined unit \"u\""},
        {"drop 1-2 p", "line 1: drop needs GROUP-ENTRY-UNIT (from 1) and prizes"},
        {"drop 1-1-1 p", "drop 1-1-1 names the undefined prize \"p\""},
        {"unit u n\nunit u m", "\"u\" is defined twice"},
        {"wave 1", "line 1: unknown statement \"wave\""},
    };
    for (const Case& c : cases) {
        vek2::fixture::LevelData data;
        std::string error;
        EXPECT_FALSE(vek2::fixture::parseLevelDescription(c.text, data, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
