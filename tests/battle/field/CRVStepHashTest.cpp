/*
 * Checks the fingerprint taken of a battle at each step: units become plain states, states become
 * a hash and lines of text, and the texts of two runs are compared to find where they part. The
 * helpers build states and records by hand, and run() makes a three-step text whose records a test
 * can alter first. The map fixture takes the states from fake units instead. Ids put the map's
 * units in order but count neither in the hash nor in the text, so runs with different ids still
 * match.
 */
#include "src/battle/field/CRVStepHash.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "BattleFieldTestSupport.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace battle_test;

namespace {

CRVUnitStepState unit(int64_t id, const std::string& name, float x, float y, int hp, uint32_t status) {
    return CRVUnitStepState{id, name, x, y, hp, status};
}

CRVStepRecord record(int64_t step, std::vector<CRVUnitStepState> units) {
    CRVStepRecord r{step, 0, std::move(units)};
    // The units were moved into r, so the hash is taken from r.units; the parameter may be empty
    // by now.
    r.hash = CRVStepHash::hashOf(r.units);
    return r;
}

// Three steps of two units, a guard walking right and an archer losing
// HP, as text; change (if any) edits the records first.
std::string run(const std::function<void(std::vector<CRVStepRecord>&)>& change = {}) {
    std::vector<CRVStepRecord> steps;
    for (int step = 1; step <= 3; ++step)
        steps.push_back(record(step, {unit(10 + step, "guard", 100.0f + step, 50, 60, 0),
                                      unit(20 + step, "archer", 400, 50.5f, 40 - step, 0x4)}));
    if (change) change(steps);
    std::string text = "battle seed 40\n";
    for (CRVStepRecord& r : steps) {
        // Hashed again, since change may have edited the units after record() hashed them; with
        // the old hash the text would contradict itself.
        r.hash = CRVStepHash::hashOf(r.units);
        text += CRVStepHash::format(r);
    }
    return text;
}

class StepHashMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map's lane width comes from this set. The config manager is shared beyond the
        // fixture, so TearDown() removes the set again.
        CRVSpriteConfigManager::share()->load(R"({"g":{"Lane":{"fLaneWidth":0.5}}})", 2, 2);
        m_pMap = CRVTMXTiledMap::tiledMapWithTMXFile(fixture("battle_map.tmx"));
        ASSERT_NE(m_pMap, nullptr);
    }
    void TearDown() override { CRVSpriteConfigManager::share()->remove(2); }
    FakeUnit* add(int64_t id, const std::string& name, float x, float y, int hp, uint32_t status) {
        FakeUnit* u = FakeUnit::create(1, 0, 0, 1, name);
        u->m_id = id;
        u->m_hp = hp;
        u->m_status = status;
        u->setPosition(engine::Point(x, y));
        m_pMap->addChild(u);
        return u;
    }
    engine::ThreadAutoreleasePool m_pool;
    RecordingServices m_services;
    CRVTMXTiledMap* m_pMap = nullptr;
};

} // namespace

TEST_F(StepHashMapTest, TakesTheMapsUnitsInIdOrderWhateverTheirChildOrder) {
    // The units go in as 7, 3, 5 with a plain node between them; the record must hold 3, 5, 7 and
    // skip the node.
    add(7, "archer", 300, 20, 15, 0x6);
    m_pMap->addChild(engine::Node::create()); // an effect, not a unit
    add(3, "guard", 100.25f, 40, 60, 0);
    // Edge values: an empty name, a negative x, no HP and a single high status bit.
    add(5, "", -8, 0, 0, 1u << 23);
    const CRVStepRecord taken = CRVStepHash::take(m_pMap, 9);
    EXPECT_EQ(taken.step, 9);
    const std::vector<CRVUnitStepState> expected = {unit(3, "guard", 100.25f, 40, 60, 0),
                                                    unit(5, "", -8, 0, 0, 1u << 23),
                                                    unit(7, "archer", 300, 20, 15, 0x6)};
    // Stops the test on a mismatch, since the loop would index past the end of a shorter list.
    ASSERT_EQ(taken.units.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(taken.units[i].unitId, expected[i].unitId) << i;
        EXPECT_EQ(taken.units[i].name, expected[i].name) << i;
        // Compared without a tolerance, because the hash tells even neighbouring floats apart.
        EXPECT_EQ(taken.units[i].x, expected[i].x) << i;
        EXPECT_EQ(taken.units[i].y, expected[i].y) << i;
        EXPECT_EQ(taken.units[i].hp, expected[i].hp) << i;
        EXPECT_EQ(taken.units[i].status, expected[i].status) << i;
    }
    EXPECT_EQ(taken.hash, CRVStepHash::hashOf(expected));
    // Without a map the record simply has no units.
    EXPECT_TRUE(CRVStepHash::take(nullptr, 1).units.empty());
}

TEST(StepHash, EveryComparedFieldMovesTheHashAndTheIdDoesNot) {
    const std::vector<CRVUnitStepState> base = {unit(1, "guard", 100, 50, 60, 0),
                                                unit(2, "archer", 400, 50, 40, 4)};
    const struct {
        const char* change;
        std::function<void(std::vector<CRVUnitStepState>&)> apply;
        bool moves;
    } cases[] = {
        {"name", [](auto& u) { u[0].name = "guards"; }, true},
        {"name boundary",
         [](auto& u) {
             // Joined end to end the two names still read guardarcher, as in the base, so the hash
             // must also tell where a name ends.
             u[0].name = "guar";
             u[1].name = "darcher";
         },
         true},
        {"x by one ulp", [](auto& u) { u[1].x = std::nextafter(400.0f, 500.0f); }, true},
        {"y", [](auto& u) { u[0].y = 51; }, true},
        {"hp", [](auto& u) { u[1].hp = 39; }, true},
        {"one status", [](auto& u) { u[0].status = 1u << 17; }, true},
        {"order", [](auto& u) { std::swap(u[0], u[1]); }, true},
        {"a unit less", [](auto& u) { u.pop_back(); }, true},
        {"ids",
         [](auto& u) {
             u[0].unitId = 71;
             u[1].unitId = 72;
         },
         false},
    };
    const uint64_t hash = CRVStepHash::hashOf(base);
    for (const auto& c : cases) {
        // Each case alters its own copy, so its change is measured alone against the same base.
        std::vector<CRVUnitStepState> changed = base;
        c.apply(changed);
        EXPECT_EQ(CRVStepHash::hashOf(changed) != hash, c.moves) << c.change;
    }
    // -0.0f == 0.0f is true, yet the hashes must differ: the hash goes by the bits of a position
    // and not by its value.
    std::vector<CRVUnitStepState> minusZero = base, zero = base;
    minusZero[0].x = -0.0f;
    zero[0].x = 0.0f;
    EXPECT_NE(CRVStepHash::hashOf(minusZero), CRVStepHash::hashOf(zero));
}

TEST(StepHash, FormatsOneLinePerStepAndUnitThatReadsBackExactly) {
    const CRVStepRecord r =
        record(12, {unit(9, "Demo Guard", 0.1f, -2, 5, 0x6), unit(11, "", 1e-7f, 3e9f, -1, 0)});
    // Sixteen hex digits for the 64 bits and one place for the terminating zero.
    char hash[17];
    // The cast makes the argument fit %llx where uint64_t is another type than unsigned long long.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.hash));
    // Nine significant digits are enough for a float to read back to the same bits: 0.1f is
    // written as 0.100000001, while -2 stays short. The number after unit is the place in the
    // list, so the ids 9 and 11 appear as 0 and 1.
    EXPECT_EQ(CRVStepHash::format(r), "step 12 hash " + std::string(hash) +
                                          " units 2\n"
                                          "step 12 unit 0 \"Demo Guard\" x 0.100000001 y -2 hp 5 status "
                                          "0x00000006\n"
                                          "step 12 unit 1 \"\" x 1.00000001e-07 y 3e+09 hp -1 status "
                                          "0x00000000\n");
    EXPECT_EQ(std::strtof("0.100000001", nullptr), 0.1f);
    EXPECT_EQ(std::strtof("1.00000001e-07", nullptr), 1e-7f);
}

TEST(StepHash, TheFirstDifferenceNamesItsStepAndUnit) {
    // The hash line of a changed step differs as well, but the report must get to the unit line,
    // where the cause can be read. An added unit is set against whatever line has its place in the
    // other run, here the hash line of step 2. A run that only stops earlier or goes on longer
    // counts as a match, so just the common part is compared.
    const struct {
        const char* change;
        std::function<void(std::vector<CRVStepRecord>&)> apply;
        std::vector<std::string> named; // texts the report holds; none: the runs match
    } cases[] = {
        {"nothing", {}, {}},
        {"ids only (a replay makes new ones)", [](auto& s) { s[1].units[0].unitId = 99; }, {}},
        {"the second run is longer", [](auto& s) { s.push_back(record(4, {})); }, {}},
        {"an HP at step 2",
         [](auto& s) { s[1].units[1].hp = 7; },
         {"first:  step 2 unit 1 \"archer\" x 400 y 50.5 hp 38 status 0x00000004\n",
          "second: step 2 unit 1 \"archer\" x 400 y 50.5 hp 7 status 0x00000004\n"}},
        {"a position at step 3 and a status at step 2",
         [](auto& s) {
             // The later step is edited first, but the report has to name step 2, where the runs
             // part first.
             s[2].units[0].x = 103.5f;
             s[1].units[0].status = 1;
         },
         {"second: step 2 unit 0 \"guard\" x 102 y 50 hp 60 status 0x00000001\n"}},
        {"a unit only the second run has",
         [](auto& s) { s[0].units.push_back(unit(40, "raider", 9, 9, 9, 0)); },
         {"first:  step 2 hash", "second: step 1 unit 2 \"raider\" x 9 y 9 hp 9 status 0x00000000\n"}},
        {"a unit the second run lacks",
         [](auto& s) { s[2].units.erase(s[2].units.begin()); },
         {"first:  step 3 unit 0 \"guard\"", "second: step 3 unit 0 \"archer\""}},
        {"a renamed unit",
         [](auto& s) { s[2].units[1].name = "archer2"; },
         {"second: step 3 unit 1 \"archer2\""}},
        {"the step count",
         [](auto& s) { s[1].step = 5; },
         {"first:  step 2 unit 0 \"guard\"", "second: step 5 unit 0 \"guard\""}},
        {"the second run stops before its first step", [](auto& s) { s.clear(); }, {}},
    };
    const std::string first = run();
    for (const auto& c : cases) {
        const std::string report = CRVStepHash::firstDifference(first, run(c.apply));
        // An empty report means that the runs match, so it is expected exactly where a case names
        // no texts.
        EXPECT_EQ(report.empty(), c.named.empty()) << c.change << ": " << report;
        for (const std::string& text : c.named)
            EXPECT_NE(report.find(text), std::string::npos) << c.change << ": " << report;
    }
    std::string otherSeed = first;
    // The opening line is compared too, so runs of different seeds part there, before any step.
    otherSeed.replace(0, std::string("battle seed 40").size(), "battle seed 41");
    EXPECT_EQ(CRVStepHash::firstDifference(first, otherSeed),
              "first:  battle seed 40\nsecond: battle seed 41\n");
}
