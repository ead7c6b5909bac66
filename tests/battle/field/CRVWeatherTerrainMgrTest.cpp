/*
 * Checks what weather and terrain do to units and to the battle. A table fixes the values a unit
 * has after affectSprite(), one test shows that the map makes the same change for a unit added to
 * it, and two more cover timed strikes and the random draws made on snow. The tests work on the
 * one manager that share() returns, so weather, terrain and clock would carry over between them.
 * The fixture therefore purges it before and after each test.
 */
#include "src/battle/field/CRVWeatherTerrainMgr.h"
#include "src/battle/field/CRVTMXTiledMap.h"

#include "BattleExtrasTestSupport.h"

#include <gtest/gtest.h>

using namespace battle_test;
using engine::Point;
using Value = CRVMapUnit::Value;

namespace {

class CRVWeatherTerrainMgrTest : public BattleExtrasTest {
protected:
    void SetUp() override {
        BattleExtrasTest::SetUp();
        CRVWeatherTerrainMgr::purge();
    }
    void TearDown() override {
        CRVWeatherTerrainMgr::purge();
        BattleExtrasTest::TearDown();
    }
    // The three attack values differ so that a swapped or doubled one shows up in the results. The
    // speed rate of 2 is far from the 0.9 expected in a desert.
    static RecordUnit* armed() {
        RecordUnit* unit = RecordUnit::create(1, 0, Point(1, 1));
        unit->m_values = {{Value::FireAp, 10}, {Value::IceAp, 20}, {Value::ThunderAp, 30}};
        unit->m_speedRate = 2;
        return unit;
    }
};

// Each row sets both weather and terrain and takes a new unit, so changes don't add up from row to
// row. Rain and swamp both clear fire and double thunder, and together they multiply: 30 * 2 * 2 =
// 120. Heat doubles fire and clears ice. The desert replaces the speed rate instead of scaling it,
// as 2 * 0.9 would give 1.8.
TEST_F(CRVWeatherTerrainMgrTest, UnitsEnteringTheMap) {
    const struct {
        const char* what;
        int weather, terrain;
        int fire, ice, thunder;
        float speedRate;
    } cases[] = {
        {"defaults", 0, 100, 10, 20, 30, 2},      {"rain", 1, 100, 0, 20, 60, 2},
        {"swamp", 0, 104, 0, 20, 60, 2},          {"rain in a swamp", 1, 104, 0, 20, 120, 2},
        {"heat", 4, 100, 20, 0, 30, 2},           {"blizzard", 8, 100, 0, 20, 30, 2},
        {"desert", 0, 105, 10, 20, 30, 0.9f},     {"heat in a desert", 4, 105, 20, 0, 30, 0.9f},
        {"thunderstorm", 2, 100, 10, 20, 30, 2},  {"ogre, wind, tornado", 3, 101, 10, 20, 30, 2},
        {"snow, volcano", 7, 102, 10, 20, 30, 2}, {"volcano, valley", 6, 103, 10, 20, 30, 2},
        {"valley", 5, 106, 10, 20, 30, 2},
    };
    CRVWeatherTerrainMgr* weather = CRVWeatherTerrainMgr::share();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        weather->setWeatherType(static_cast<enumWeatherType>(c.weather));
        weather->setTerrainType(static_cast<enumTerrainType>(c.terrain));
        RecordUnit* unit = armed();
        weather->affectSprite(unit);
        EXPECT_EQ(unit->getUnitValue(Value::FireAp), c.fire);
        EXPECT_EQ(unit->getUnitValue(Value::IceAp), c.ice);
        EXPECT_EQ(unit->getUnitValue(Value::ThunderAp), c.thunder);
        EXPECT_FLOAT_EQ(unit->getMoveSpeedRate(), c.speedRate);
    }
}

TEST_F(CRVWeatherTerrainMgrTest, TheMapAppliesTheWeatherToEachUnit) {
    ASSERT_TRUE(startField(0));
    CRVWeatherTerrainMgr::share()->setWeatherType(Weather_Rain);
    RecordUnit* unit = armed();
    // The test never calls affectSprite() itself, so the doubling from 30 to 60 has to come from
    // adding the unit to the map.
    m_pField->getMap()->addToMap(unit);
    EXPECT_EQ(unit->getUnitValue(Value::ThunderAp), 60);
}

TEST_F(CRVWeatherTerrainMgrTest, LightningAndVolcanoShareOneClock) {
    ASSERT_TRUE(startField(0));
    ASSERT_NE(m_services.listed, nullptr);
    RecordUnit* soldier = armed();
    soldier->m_values[Value::FireResistence] = 40;
    soldier->m_values[Value::Igniting] = 1;
    m_services.listed->captains = {soldier};
    m_services.listed->setPosition(Point(200, 0));
    CRVWeatherTerrainMgr* weather = CRVWeatherTerrainMgr::share();
    weather->setWeatherType(Weather_Thunder);
    weather->setTerrainType(Terrain_Volcano);
    // Starts the clock at 0, which the times in the table below count from.
    weather->resetClock();
    // The shorter lightning period keeps resetting the shared clock, so the
    // volcano waits until the storm is over.
    const struct {
        float until;
        enumWeatherType weather;
        size_t strikes;
        int hp, igniting;
    } steps[] = {
        {10.0f, Weather_Thunder, 0, 1000, 1}, // 10 s is not more than the period
        {10.25f, Weather_Thunder, 1, 1000, 1}, {20.25f, Weather_Thunder, 1, 1000, 1},
        {20.5f, Weather_Thunder, 2, 1000, 1},  {30.5f, Weather_Thunder, 2, 1000, 1},
        {30.75f, Weather_Thunder, 3, 1000, 1}, {45.75f, Weather_None, 3, 1000, 1},
        {46.0f, Weather_None, 3, 900, 13}, // (100 - 40) / 5 more igniting
        {61.0f, Weather_None, 3, 900, 13},     {61.25f, Weather_None, 3, 800, 25},
    };
    float t = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.until);
        weather->setWeatherType(s.weather);
        // Steps of 0.25 s make 10.25 the first time past the 10 s period. The small margin keeps a
        // rounding error in t from adding a step. Volcano damage first lands at 46.0, which is
        // 15.25 s after the last strike at 30.75.
        while (t < s.until - 0.001f) {
            weather->updateTime(0.25f);
            t += 0.25f;
        }
        EXPECT_EQ(m_effects.made.size(), s.strikes);
        EXPECT_EQ(soldier->getUnitHP(), s.hp);
        EXPECT_EQ(soldier->getUnitValue(Value::Igniting), s.igniting);
    }
    RecordUnit* strike = m_effects.made.front().get();
    EXPECT_EQ(m_effects.taken.front(), "Thunder@-1");
    EXPECT_EQ(strike->getParent(), m_pField->getMap());
    EXPECT_FLOAT_EQ(strike->getPositionX(), 1.3f * 200);
    EXPECT_FLOAT_EQ(strike->getPositionY(), 0);
    EXPECT_FLOAT_EQ(strike->getScaleX(), 6.0f);
    EXPECT_TRUE(strike->isUnitActive());
}

// The distance counts from the place of the last draw, not from multiples of 100, and has to be
// exceeded. After the draws at 101 the next ones need more than 201, so 201 gives none and 202
// gives three, one for each captain.
TEST_F(CRVWeatherTerrainMgrTest, SnowDrawsOncePerArmyUnitEveryHundredPixels) {
    ASSERT_TRUE(startField(0));
    m_services.listed->captains = {armed(), armed(), armed()};
    CRVWeatherTerrainMgr* weather = CRVWeatherTerrainMgr::share();
    weather->setTerrainType(Terrain_Snow);
    const struct {
        float x;
        int draws;
    } cases[] = {{50, 0}, {100, 0}, {101, 3}, {150, 0}, {201, 0}, {202, 3}};
    for (const auto& c : cases) {
        // Both generators start from the same seed in each case, so equal seeds afterwards mean an
        // equal number of draws. With no draws expected, the field's seed must be unchanged.
        m_pField->setSeed(77);
        RVBattleRandom expected;
        expected.setSeed(77);
        for (int i = 0; i < c.draws; ++i)
            expected.BF_rand();
        weather->affectBattleField(c.x);
        EXPECT_EQ(m_pField->getSeed(), expected.getSeed()) << c.x;
    }
}

} // namespace
