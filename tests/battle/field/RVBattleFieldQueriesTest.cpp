/*
 * Drives the battle field through its script functions and its C++ accessors and compares the
 * answers with written tables of cases. In the script tests a Lua snippet runs through run() and
 * leaves its result in a global, which the test reads from the Lua stack and pops again. The
 * field, the Lua state L and the list of failed checks come from the shared fixture, so
 * scriptField() is tested first, before a snippet names bf. Tests about leadership or the army
 * also need enter() and start(1), in that order, before they have anything to ask.
 */
#include "src/battle/field/CRVAutoAddSprite.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "BattleFieldFixture.h"
#include "BattleFieldTestSupport.h"

#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace battle_test;

namespace {

// Both sections of level 2 are read, in file order, and level 1 is skipped. The unclosed "[2"
// leaves level 2 in force, so 9 and 12 still belong to it. The record 12 has five values and comes
// out with a fourth of 0, although a 1 is written there; "3,1" has too few values and gives no
// record.
TEST(CRVAutoAddSpriteTest, RecordsOfOneLevel) {
    const std::string file =
        "[1]\n5,1.5,3\n[2]\n5,0.25,1,4\n[2\n9,1,1\n12,1,1,1,1\n3,1\n[2]\n8,3,2\n[1]\n6,1,1\n";
    CRVAutoAddSprite reader;
    reader.readLevel(file, 2);
    const struct {
        int first;
        float second;
        int third, fourth;
    } expected[] = {{5, 0.25f, 1, 4}, {9, 1, 1, 0}, {12, 1, 1, 0}, {8, 3, 2, 0}};
    // The loop indexes the records, so a wrong size has to end the test here.
    ASSERT_EQ(reader.getRecords().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.getRecords()[i].first, expected[i].first);
        EXPECT_FLOAT_EQ(reader.getRecords()[i].second, expected[i].second);
        EXPECT_EQ(reader.getRecords()[i].third, expected[i].third);
        EXPECT_EQ(reader.getRecords()[i].fourth, expected[i].fourth);
    }
    // A line is read 99 characters at a time: the rest of a longer one is
    // a line of its own.
    reader.readLevel("[1]\n6,1,1" + std::string(94, ' ') + " 7,2,2\n", 1);
    // The five characters of "6,1,1" and the 94 spaces fill exactly 99, so the next piece begins
    // at " 7,2,2" and its leading space does no harm. The records of the earlier read are gone, as
    // 5, 8, 9 and 12 are not counted: a read replaces what the reader held.
    EXPECT_EQ(reader.countByFirst(), (std::map<int32_t, int32_t>{{6, 1}, {7, 1}}));
}

// In "5=2 8=1" the level has two records starting with 5 and one starting with 8. A level without
// records and a file that does not exist both answer an empty table, not nil, so a script can walk
// the result without testing it.
TEST_F(BattleFieldTest, LevelInfoCountsTheRecordsOfALevelByTheirFirstValue) {
    ASSERT_NE(scriptField(), nullptr);
    const struct {
        int file, level;
        const char* counts; // the script's table as "first=count ..." in ascending keys
    } cases[] = {
        {7, 1, "5=1 7=1 "}, {7, 2, "5=2 8=1 9=1 12=1 "}, {7, 3, "5=1 "}, {7, 4, ""},
        {99, 1, ""}, // no such file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.file) + "/" + std::to_string(c.level));
        // pairs visits keys in no fixed order, so the snippet sorts them before it joins the text;
        // otherwise the comparison could change from run to run.
        run("local t = bf:_GetLevelInfo(" + std::to_string(c.file) + ", " + std::to_string(c.level) +
            ")\n"
            "local keys = {} for k in pairs(t) do keys[#keys + 1] = k end table.sort(keys)\n"
            "text = '' for _, k in ipairs(keys) do text = text .. k .. '=' .. t[k] .. ' ' end");
        lua_getglobal(L, "text");
        EXPECT_STREQ(lua_tostring(L, -1), c.counts);
        lua_pop(L, 1);
    }
}

TEST_F(BattleFieldTest, SpriteSettingsAndCountsAnswerScripts) {
    ASSERT_NE(scriptField(), nullptr);
    becomeMainState();
    m_checks.clear();
    // The settings go into slot 0 of a manager shared by the whole process, which is why the test
    // removes them again at its end.
    CRVSpriteConfigManager::share()->load(R"({"g":{"Archer":{"nRange":240,"sBullet":"arrow"}}})", 0, 2);
    CRVMapCount& counts = m_pField->getMap()->getMapCount();
    // Two units named "Archer" of type 1 and one named "3" of type 2. The odd name tells two
    // readings apart: were 3 taken as the type bits 1 and 2 together, the count would be 3, but as
    // a name it is 1.
    counts.dealWithSprite(1, "Archer", true);
    counts.dealWithSprite(1, "Archer", true);
    counts.dealWithSprite(2, "3", true);
    // A missing key of a known sprite answers 0 quietly, while an unknown sprite also raises a
    // check, whose text names the int getter for both getters. A number in place of the key raises
    // a check with an empty text. A table given to checkSpriteCount yields no result at all.
    const struct {
        const char* call;
        const char* answer;
        const char* check; // the failed check it raises, if any
    } cases[] = {
        {"bf:getSpriteSetting_int('Archer', 'nRange')", "240", nullptr},
        {"bf:getSpriteSetting_int('Archer', 'nMissing')", "0", nullptr},
        {"bf:getSpriteSetting_string('Archer', 'sBullet')", "arrow", nullptr},
        {"bf:getSpriteSetting_int('Ghost', 'nRange')", "0", "Can't find sprite item in getSpriteSetting_int"},
        {"bf:getSpriteSetting_string('Ghost', 'sBullet')", "",
         "Can't find sprite item in getSpriteSetting_int"},
        {"bf:getSpriteSetting_int('Archer', 5)", "0", ""},
        {"bf:checkSpriteCount(1)", "2", nullptr},
        {"bf:checkSpriteCount(2)", "1", nullptr},
        {"bf:checkSpriteCount(3)", "1", nullptr}, // the name "3", not a type bit
        {"bf:checkSpriteCount('Archer')", "2", nullptr},
        {"bf:checkSpriteCount('Ghost')", "0", nullptr},
        {"bf:checkSpriteCount({})", "none", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_checks.clear();
        // select('#', ...) counts the results, so a call that returns nothing can be told from one
        // that returns nil.
        run(std::string("local n = select('#', ") + c.call + ") answer = n == 0 and 'none' or tostring((" +
            c.call + "))");
        lua_getglobal(L, "answer");
        EXPECT_STREQ(lua_tostring(L, -1), c.answer);
        lua_pop(L, 1);
        // Each call ran twice.
        const std::vector<std::string> checks =
            c.check ? std::vector<std::string>{c.check, c.check} : std::vector<std::string>{};
        EXPECT_EQ(m_checks, checks);
    }
    CRVSpriteConfigManager::share()->remove(0);
}

} // namespace

namespace {

// The leadership points never overflow: the largest deltas either way
// saturate at 0 and at the maximum.
TEST_F(BattleFieldTest, LeadershipSaturatesAtZeroAndTheMaximum) {
    // LeaderShip is the maximum of 10 that the steps below run into. It is loaded before the
    // battle starts.
    CRVSpriteConfigManager::share()->load(R"({"g":{"Chapter":{"LeaderShip":10,"LeaderShipResume":0}}})", 5,
                                          2);
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    // Each step begins from the points the last one left: 0, then 10, then 7. Adding 2147483647 to
    // 7 would overflow a 32-bit int if the sum were taken before the limit is applied. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    const struct {
        int delta, points;
    } steps[] = {
        {-2147483647 - 1, 0}, {2147483647 - 1, 10}, {-3, 7}, {2147483647, 10}, {-10, 0}, {2147483600, 10},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delta);
        EXPECT_EQ(m_pField->modifyLeaderShip(step.delta), step.points);
        EXPECT_EQ(m_pField->getLeaderShip(), step.points);
    }
    // A resume time of 0: a point in every update while regenerating.
    m_pField->modifyLeaderShip(-3);
    // The points stand at 7, and two updates bring them to 9. The gain goes by the number of
    // updates, not by the 0.01 seconds that each one lasts.
    m_pField->update(0.01f);
    m_pField->update(0.01f);
    EXPECT_EQ(m_pField->getLeaderShip(), 9);
}

} // namespace

namespace {

TEST_F(BattleFieldTest, TheLuaTouchSwitchReadsAScriptFlag) {
    ASSERT_NE(scriptField(), nullptr);
    EXPECT_TRUE(m_pField->getEnableLuaTouch());
    // Lua itself takes every string as true, yet '0' and 'False' switch the touch off here. The
    // text of a string is judged, and the case of its letters does not matter for 'False'.
    const struct {
        const char* flag;
        bool enabled;
    } cases[] = {{"false", false}, {"true", true}, {"'0'", false}, {"'yes'", true}, {"'False'", false}};
    for (const auto& c : cases) {
        run(std::string("bf:setEnableLuaTouch(") + c.flag + ")");
        EXPECT_EQ(m_pField->getEnableLuaTouch(), c.enabled) << c.flag;
    }
}

} // namespace

namespace {

TEST_F(BattleFieldTest, TheWakeGaugeFillsShowsItsIconOverAHundredAndEmpties) {
    ASSERT_NE(scriptField(), nullptr);
    m_pField->addWakeProgress(50); // no gauge: nothing
    EXPECT_FLOAT_EQ(m_pField->getWakeProgress(), 0);
    engine::ProgressTimer* gauge = engine::ProgressTimer::create(nullptr);
    engine::Node* icon = engine::Node::create();
    icon->setVisible(false);
    m_pField->setWakeGauge(gauge, icon);
    // The steps add up, but the gauge keeps no more than 100: after 0.5 on top of 100, taking away
    // 99.998 leaves 0.002, not 0.502. The icon goes by the sum before that limit and then stays
    // until the gauge is emptied. Next, 0.002 - 0.0015 = 0.0005 is below 0.001 and becomes 0; the
    // tolerance of 1e-4 is fine enough to see the difference.
    const struct {
        float delta, percentage;
        bool icon;
    } steps[] = {
        {60, 60, false},          {40, 100, false}, // exactly 100: full, the icon stays hidden
        {0.5f, 100, true},                          // over 100: the icon shows
        {-99.998f, 0.002f, true},                   // not below 0.001 yet
        {-0.0015f, 0, false},                       // below 0.001: empty, the icon hides
        {-5, 0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delta);
        m_pField->addWakeProgress(step.delta);
        EXPECT_NEAR(m_pField->getWakeProgress(), step.percentage, 1e-4);
        EXPECT_EQ(icon->isVisible(), step.icon);
    }
}

} // namespace

namespace {

// A unit with a data record for the boss bars and the hero count.
class RecordUnit : public FakeUnit {
public:
    // Hands out an autoreleased unit, so a caller that needs it after the pool is drained must
    // retain it or give it an owner. HP and fury are the same for all such units; the record alone
    // sets them apart.
    static RecordUnit* create(const CRVMapUnit::HudRecord& record) {
        auto* unit = new RecordUnit();
        unit->init();
        unit->m_record = record;
        unit->m_hp = 300;
        unit->autorelease();
        return unit;
    }
    HudRecord getHudRecord() const override { return m_record; }
    float getUnitFury() const override { return 40; }

    HudRecord m_record;
};

TEST_F(BattleFieldTest, TheBossBarsFollowTheUnitAndTheScriptsShowItsIcon) {
    ASSERT_NE(scriptField(), nullptr);
    becomeMainState();
    // The field calls these as methods, so self comes first. Both write into one list, which shows
    // the order of the calls as well as their number.
    run("icons = {}\n"
        "bars = {showBossBloodIcon = function(self, name) icons[#icons + 1] = 'boss ' .. name end,\n"
        "        showHeroBloodIcon = function(self, id) icons[#icons + 1] = 'hero ' .. id end}\n"
        "bf:setCallbackLuaObject(bars)");
    auto* blood = new lua_CRVMultilayerBlood();
    auto* fury = new lua_CRVMultilayerBlood();
    blood->autorelease();
    fury->autorelease();
    m_pField->setBossBars(blood, fury);
    // The unit type is looked at before the hero flag: the tower of type 3 counts as a boss
    // although its flag is set. For a hero the id is used if it is not 0, as in "hero 7";
    // otherwise the army type 3 gives "hero 3".
    const struct {
        CRVMapUnit::HudRecord record; // type, camp, hero id, army type, base HP, hero
        const char* icon;
    } cases[] = {
        {{5, 0, 7, 3, 1200, false}, "boss "}, // a boss that is no hero: its armature's name
        {{3, 0, 7, 3, 1200, true}, "boss "},  // a tower
        {{5, 0, 7, 3, 1200, true}, "hero 7"}, // a hero boss
        {{0, 0, 0, 3, 1200, true}, "hero 3"}, // no hero id: the army type
    };
    // The script's list is not emptied between units, so the expected one grows along with it and
    // both are compared once after the loop.
    std::vector<std::string> icons;
    for (const auto& c : cases) {
        RecordUnit* unit = RecordUnit::create(c.record);
        m_pField->setBloodBar(unit);
        EXPECT_EQ(blood->getHost(), unit);
        EXPECT_EQ(fury->getHost(), unit);
        icons.push_back(c.icon);
    }
    EXPECT_EQ(scriptList("icons"), icons);
    m_pField->setBloodBar(nullptr); // nothing
    EXPECT_EQ(scriptList("icons").size(), std::size(cases));
    m_pField->setBossBars(nullptr, nullptr);
}

TEST_F(BattleFieldTest, TheHeroCountLeavesOutTheSecondCampUnlessAskedForAllCaptains) {
    ASSERT_NE(scriptField(), nullptr);
    // Counting the results matters here: without an army the function returns nothing, which a
    // script can tell from a count of 0.
    run("none = select('#', bf:getHeroNum())");
    lua_getglobal(L, "none");
    EXPECT_EQ(lua_tointeger(L, -1), 0); // no army: no result
    lua_pop(L, 1);
    enter();
    start(1);
    FakeArmy* army = m_services.army;
    ASSERT_NE(army, nullptr);
    // Two of the four captains are in camp 2, so the plain count is 2 and the count of all
    // captains is 4. They can be added only now, because the army is there once the battle has
    // started.
    for (const int camp : {0, 2, 1, 2})
        army->m_captains.push_back(RecordUnit::create({0, camp, 1, 1, 100, true}));
    const struct {
        const char* call;
        int count;
    } cases[] = {{"bf:getHeroNum()", 2}, {"bf:getHeroNum(false)", 2}, {"bf:getHeroNum(true)", 4}};
    for (const auto& c : cases) {
        run(std::string("count = ") + c.call);
        lua_getglobal(L, "count");
        EXPECT_EQ(lua_tointeger(L, -1), c.count) << c.call;
        lua_pop(L, 1);
    }
}

} // namespace
