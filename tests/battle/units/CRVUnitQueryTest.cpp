// Spatial queries on the battle map's tree and the pooled target lists:
// filter stages, query boxes, recycled units, sorting and the pool.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Point;

// Tiles are 100 x 50; a unit's box is about 41 x 82 standing on its point.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye_plain","nType":1},
    "rider":{"sCustomArm":"unit","sEye":"eye_plain","nType":4},
    "flag":{"sCustomArm":"unit","sEye":"eye_plain","nType":8},
    "ghost":{"sCustomArm":"unit","sEye":"eye_plain","nType":1,"nCanBeDetected":0},
    "high":{"sCustomArm":"unit","sEye":"eye_plain","nType":1,"nLayer":2},
    "blind":{"sCustomArm":"unit","nType":1},
    "eye_plain":{"nType":2,"nTypeMask":3,"nLayerMask":1}
}})";

// Checks spatial queries by placing units at known points, running a filter through the battle
// map's query object into a pooled list, and comparing the units listed with hand-worked
// expectations. Set-up loads the unit table before a test places anything, and every list comes
// from the shared pool, which takes it back at the end of the frame unless it is retained. List
// entries can outlive the unit they were made for, so the later tests also cover recycling,
// sorting, shared sort settings and the pool's counts.
class UnitQueryTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        m_pQueries = CRVQueryMap::current();
        ASSERT_NE(m_pQueries, nullptr);
    }
    // The names of what a query over the whole map finds.
    std::vector<std::string> found(const QueryFactor& filter) {
        // The list is borrowed and never released here: a list nobody retains returns to the pool
        // when the frame ends.
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        m_pQueries->querySpriteAll(list, filter);
        std::vector<std::string> names;
        for (unsigned i = 0; i < list->count(); ++i)
            names.push_back(list->get(i)->getName());
        // Sorting makes the result independent of the tree's order, while duplicates stay: two
        // soldiers found give two equal names, so the comparison also checks how many were found.
        std::sort(names.begin(), names.end());
        return names;
    }
    static QueryFactor filter(int typeMask, int side, int layerMask = 1) {
        // The default layer mask 1 admits units whose configuration names no layer. "high" has
        // nLayer 2 and needs mask 2, or 3 to be found together with the others.
        QueryFactor f;
        f.typeMask = typeMask;
        f.side = side;
        f.layerMask = layerMask;
        return f;
    }

    CRVQueryMap* m_pQueries = nullptr;
};

TEST_F(UnitQueryTest, TypeMasksSelectRolesAndAttachedObjectsBySide) {
    place("soldier", 100, 100, 1);
    place("rider", 200, 100, 1);
    place("flag", 300, 100, 1);
    lua_CRVSpriteAI* enemy = place("soldier", 400, 100, -1);
    place("rider", 500, 100, -1);
    place("flag", 600, 100, -1);
    (void)enemy;
    using Names = std::vector<std::string>;
    // Bits add up, with side 1 asking. Mask 15 still lists only five of the six units placed: the
    // other side's flag matches no bit, since bit 8 takes flags of the asking side and riders of
    // the other.
    struct Case {
        int mask;
        Names names;
    } cases[] = {
        {1, {"soldier"}},            // own roles
        {2, {"soldier"}},            // the other side's roles
        {3, {"soldier", "soldier"}}, // both
        {4, {"rider"}},              // own attached objects
        {8, {"flag", "rider"}},      // own flags, the other side's riders
        {15, {"flag", "rider", "rider", "soldier", "soldier"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(filter(c.mask, 1)), c.names) << c.mask;
}

TEST_F(UnitQueryTest, UnbornUndetectableInactiveDeadAndOtherLayersNeverPass) {
    // Each unit here fails for a single reason, so a stage missing from the filter would show up
    // as one extra name in the lists below.
    place("ghost", 100, 100, 1);
    place("high", 200, 100, 1);
    place("soldier", 300, 100, 1)->setHasBorn(false);
    place("soldier", 400, 100, 1)->setActive(false);
    place("soldier", 500, 100, 1)->setHP(0);
    place("blind", 600, 100, 1); // without an eye a unit is not in the tree
    lua_CRVSpriteAI* seen = place("soldier", 700, 100, 1);
    EXPECT_EQ(found(filter(1, 1)), std::vector<std::string>{"soldier"});
    EXPECT_EQ(found(filter(1, 1, 2)), std::vector<std::string>{"high"});
    // The asking unit and the named items never pass, alone or together.
    using Names = std::vector<std::string>;
    // The last row needs both exclusions at once: dropping the asking soldier leaves "high", and
    // dropping that name leaves nothing.
    struct Exclusion {
        lua_CRVSpriteAI* unit;
        Names names, found;
    } exclusions[] = {
        {nullptr, {}, {"high", "soldier"}},
        {seen, {}, {"high"}},
        {nullptr, {"high"}, {"soldier"}},
        {seen, {"high"}, {}},
    };
    for (const Exclusion& e : exclusions) {
        // Layer mask 3 lets both "soldier" and "high" through, so whatever is absent from a result
        // was removed by an exclusion and not by its layer.
        QueryFactor without = filter(1, 1, 3);
        without.excluded = e.unit;
        without.excludedNames = e.names;
        EXPECT_EQ(found(without), e.found)
            << (e.unit ? "the asking unit" : "no unit") << ", " << e.names.size() << " names";
    }
}

// Queries decide on a record kept beside each proxy: every later change of
// what the filter reads must reach it.
TEST_F(UnitQueryTest, LaterChangesOfAUnitReachTheNextQuery) {
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{
        "scout":{"Location":2,"ClosePressing":1},
        "archer":{"Location":4,"ClosePressing":2}
    }})",
                                                    5, 2),
              1);
    lua_CRVSpriteAI* unit = place("soldier", 1000, 100, 1);
    // The steps are cumulative and their order matters: each one starts from the state the
    // previous left. An empty change asks a different question of the same state, as when the unit
    // that just changed sides is looked for with mask 2 instead of 1. A location or press mask of
    // 0 sets no condition.
    struct Step {
        const char* change;
        std::function<void()> apply;
        int typeMask, location, press;
        bool found;
    } steps[] = {
        {"placed", [] {}, 1, 0, 0, true},
        {"undetectable", [&] { unit->setDetectable(false); }, 1, 0, 0, false},
        {"detectable again", [&] { unit->setDetectable(true); }, 1, 0, 0, true},
        {"dead", [&] { unit->setHP(0); }, 1, 0, 0, false},
        {"cured", [&] { unit->setHP(3); }, 1, 0, 0, true},
        {"inactive", [&] { unit->setActive(false); }, 1, 0, 0, false},
        {"active again", [&] { unit->setActive(true); }, 1, 0, 0, true},
        {"not born", [&] { unit->setHasBorn(false); }, 1, 0, 0, false},
        {"born", [&] { unit->setHasBorn(true); }, 1, 0, 0, true},
        {"changed sides: not an own role", [&] { unit->setOffensive(-1); }, 1, 0, 0, false},
        {"changed sides: the other side's role", [] {}, 2, 0, 0, true},
        {"back, attached object: no role", [&] { unit->setOffensive(1), unit->setType_BT(4); }, 1, 0, 0,
         false},
        {"an own attached object", [] {}, 4, 0, 0, true},
        {"a role again, scout: location 2",
         [&] {
             // The role type is restored first, because the unit is still an attached object from
             // the earlier step and mask 1 would reject it whatever its location.
             unit->setType_BT(1);
             unit->recoverFromServer("scout");
         },
         1, 2, 0, true},
        {"scout: not location 4", [] {}, 1, 4, 0, false},
        {"scout: close fighter", [] {}, 1, 0, 1, true},
        {"archer: not a close fighter", [&] { unit->recoverFromServer("archer"); }, 1, 0, 1, false},
        {"archer: remote fighter of location 4", [] {}, 1, 4, 2, true},
        {"a new unit id", [&] { unit->takeNewUnitID(); }, 1, 0, 0, true},
    };
    for (const Step& step : steps) {
        step.apply();
        QueryFactor f = filter(step.typeMask, 1);
        f.locationMask = step.location;
        f.pressMask = step.press;
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        // The query point lies inside the unit's box, which spans about y 100 to 182 at x 1000, so
        // position never decides the outcome and only the filter can.
        m_pQueries->querySpriteByPixel(Point(1000, 140), 1, list, f);
        EXPECT_EQ(list->count(), step.found ? 1u : 0u) << step.change;
        // An entry resolves to a unit through its id. After the step that takes a new id, a record
        // still holding the old one could raise the count without leading back to this unit.
        if (step.found && list->count() == 1) EXPECT_EQ(list->get(0), unit) << step.change; // the current id
    }
    // A box made smaller no longer meets a query box beside it.
    unit->getEye()->setCollisionSize(engine::Size(10, 10), 0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // A full-size box at x 1000 starts near 1000 - 20.4 = 979.6 and would still touch a query box
    // ending at 980. An empty result therefore shows that the new size reached the tree.
    m_pQueries->querySpriteByPixel(Point(970, 110), Point(980, 120), list, filter(1, 1));
    EXPECT_EQ(list->count(), 0u);
}

// The order of a query's result is the order in which the tree meets the
// units' proxies, whatever the filter lets through.
TEST_F(UnitQueryTest, AQueryListsUnitsInTheOrderTheTreeMeetsThem) {
    std::vector<lua_CRVSpriteAI*> units;
    // Four rows of ten, 60 apart, so boxes about 41 wide do not overlap within a row. Rows start
    // at y 0, 120, 240 and 360, which leaves the last one above the query box's top of 300. Even i
    // is side -1 and every third unit is a rider, so sides and types are interleaved.
    for (int i = 0; i < 40; ++i) {
        const char* name = i % 3 == 0 ? "rider" : "soldier";
        units.push_back(place(name, 60.0f * (i % 10), 120.0f * (i / 10), i % 2 ? 1 : -1));
    }
    const b2AABB box{b2Vec2(-50, -50), b2Vec2(400, 300)};
    // Mask 2 from side 1: the other side's roles, and no rider is a role.
    std::vector<lua_CRVSpriteAI*> expected;
    // The expected list comes from an unfiltered walk of the same tree, keeping its order and
    // dropping units by hand. The query must match it element by element, so neither list is
    // sorted.
    for (lua_CRVSpriteAI* unit : metByTheTree(box))
        if (unit->getOffensive() == -1 && unit->getName() == "soldier") expected.push_back(unit);
    // With only a few matches, a wrong order could pass by chance. By position, eight soldiers of
    // side -1 have boxes that meet the query box.
    ASSERT_GT(expected.size(), 3u);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    m_pQueries->querySprite(box, list, filter(2, 1));
    std::vector<lua_CRVSpriteAI*> listed;
    for (unsigned i = 0; i < list->count(); ++i)
        listed.push_back(list->get(i));
    EXPECT_EQ(listed, expected);
}

TEST_F(UnitQueryTest, QueryFormsConvertTilesAndCells) {
    lua_CRVSpriteAI* unit = place("soldier", 1000, 100, 1); // x 979..1021, y 100..182
    const QueryFactor f = filter(1, 1);
    // Distances count tiles to each side of the centre. One tile around x 900 covers 800 to 1000
    // and meets the unit's left edge at 979, while half a tile ends at 950 and misses it. For the
    // full screen, the unit's right edge at 1021 is 1279 away from 2300 and found, but 1479 away
    // from 2500 and not.
    struct Case {
        const char* form;
        std::function<void(CRVSpriteTargetList*)> query;
        bool finds;
    } cases[] = {
        {"pixels, 1 x 1 tiles around (900, 100)",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySpriteByPixel(Point(900, 100), 1, 1, l, f); }, true},
        {"pixels, 0.5 tiles around (900, 100)",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySpriteByPixel(Point(900, 100), 0.5f, l, f); }, false},
        {"cells 9.5..9.9 by 0..4",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySprite(Point(9.5f, 0), Point(9.9f, 4), l, f); },
         true},
        {"cells around (8, 2), 1",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySprite(Point(8, 2), 1, l, f); }, false},
        {"cells around (9, 2), 1",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySprite(Point(9, 2), 1, l, f); }, true},
        {"full screen around (2300, 500)",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySpriteFullScreen(Point(2300, 500), l, f); }, true},
        {"full screen around (2500, 500)",
         [&](CRVSpriteTargetList* l) { m_pQueries->querySpriteFullScreen(Point(2500, 500), l, f); }, false},
    };
    for (const Case& c : cases) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        c.query(list);
        EXPECT_EQ(list->containsSprite(unit), c.finds) << c.form;
    }
    // A whole-map query has no position limit: a unit moved far outside the field must still be
    // found.
    unit->setPosition(Point(-9000, 9000));
    EXPECT_EQ(found(f), std::vector<std::string>{"soldier"});
}

TEST_F(UnitQueryTest, FirstOnlyStopsAtTheFirstUnitAndAQueryKeepsEarlierEntries) {
    place("soldier", 100, 100, 1);
    place("soldier", 200, 100, 1);
    QueryFactor f = filter(1, 1);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    m_pQueries->querySpriteAll(list, f);
    EXPECT_EQ(list->count(), 2u);
    m_pQueries->querySpriteAll(list, f); // already listed: nothing added
    EXPECT_EQ(list->count(), 2u);
    f.firstOnly = true;
    // A fresh list is needed, since queries keep earlier entries and the first list already holds
    // both soldiers. Both units match here too, so a count of 1 can only come from stopping early.
    CRVSpriteTargetList* first = CRVSpriteTargetManager::share()->get();
    m_pQueries->querySpriteAll(first, f);
    EXPECT_EQ(first->count(), 1u);
}

TEST_F(UnitQueryTest, AProbeStopsAtTheFirstUnitTheFilterLetsThrough) {
    place("soldier", 100, 100, 1);
    place("soldier", 200, 100, -1);
    place("soldier", 300, 100, -1);
    place("high", 600, 100, -1);
    const struct {
        float x0, x1;
        int typeMask;
        bool found;
    } cases[] = {
        {0, 150, 2, false},   // only an own soldier there
        {0, 150, 1, true},    // which the own-side mask takes
        {150, 350, 2, true},  // two enemies: one is enough
        {550, 650, 2, false}, // a unit of another layer
        {2000, 3000, 3, false},
    };
    // One list serves all the cases, so the probe has to empty it before searching. Otherwise the
    // own soldier found by the second case would still be counted in the third, which expects
    // exactly 1. The last case finds nothing and leaves the list empty for the plain query below,
    // which does not clear it.
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    for (const auto& c : cases) {
        const QueryFactor f = filter(c.typeMask, 1);
        const b2AABB box{b2Vec2(c.x0, 0), b2Vec2(c.x1, 300)};
        EXPECT_EQ(m_pQueries->hasSprite(box, list, f), c.found) << c.x0 << ".." << c.x1;
        EXPECT_EQ(list->count(), c.found ? 1u : 0u) << c.x0 << ".." << c.x1;
    }
    // Without the probe the same box lists both enemies.
    m_pQueries->querySprite(b2AABB{b2Vec2(150, 0), b2Vec2(350, 300)}, list, filter(2, 1));
    EXPECT_EQ(list->count(), 2u);
}

TEST_F(UnitQueryTest, ARecycledUnitStaysStaleThroughSortsAndShuffles) {
    lua_CRVSpriteAI* a = place("soldier", 100, 100, 1);
    lua_CRVSpriteAI* b = place("soldier", 300, 100, 1);
    lua_CRVSpriteAI* c = place("soldier", 500, 100, 1);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // Added farthest first, the reverse of the sorted order, so the sort has real work to do.
    list->add(c);
    list->add(b);
    list->add(a);
    b->reset(); // recycled by the pool: a new id
    EXPECT_EQ(list->count(), 3u);
    // A stale entry keeps its place and still counts, but reads as null. Code that walks a list by
    // index must therefore check each unit it gets.
    EXPECT_EQ(list->get(1), nullptr);
    CRVSpriteTargetList::SortParam param;
    param.reference = Point(0, 0);
    auto live = [list] {
        std::vector<lua_CRVSpriteAI*> units;
        // Skips the stale entries and keeps the order of the rest, so the result shows how the
        // live units were sorted around the gap.
        for (unsigned i = 0; i < list->count(); ++i)
            if (lua_CRVSpriteAI* unit = list->get(i)) units.push_back(unit);
        return units;
    };
    list->sortFromNearToFar(param);
    EXPECT_EQ(list->count(), 3u);
    EXPECT_EQ(live(), (std::vector<lua_CRVSpriteAI*>{a, c})); // b never reads as the new unit
    list->sortRandom();
    // The shuffled order depends on the generator, so only the number of live units is checked.
    EXPECT_EQ(live().size(), 2u);
    // Membership still answers for b although its entry reads as null, so containsSprite is no
    // proof that get will return the unit.
    EXPECT_TRUE(list->containsSprite(b));
}

TEST_F(UnitQueryTest, SortRandomDrawsOncePerEntryFromTheBattleGenerator) {
    lua_CRVSpriteAI* a = place("soldier", 100, 100, 1);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    list->add(a);
    RVBattleRandom replay;
    // The seed is copied before the shuffle, so the replay generator starts from the same state
    // and can be stepped alongside the shared one.
    replay.setSeed(RVBattleRandom::shared()->getSeed());
    list->sortRandom();
    // One entry means one draw, even though a single entry has nothing to reorder. Skipping the
    // draw for short lists would shift every later number taken from the shared generator.
    replay.BF_rand();
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), replay.getSeed());
    EXPECT_EQ(list->get(0), a);
}

TEST_F(UnitQueryTest, PriorityIsAStrictWeakOrderAcrossTheArmyAndNpcMasks) {
    lua_CRVSpriteAI* near = place("soldier", 100, 100, 1);
    lua_CRVSpriteAI* far = place("soldier", 900, 100, 1);
    lua_CRVSpriteAI* hated = place("soldier", 1500, 100, 1);
    hated->setHatred(1 << 30);
    // The comparison functions read these shared settings, not an argument, so they are reset
    // before use, and every later change through p affects the calls that follow it.
    CRVSpriteTargetList::SortParam& p = CRVSpriteTargetList::sortParam();
    p = {};
    // Null means neither unit has priority. The comparison then falls back to distance, and the
    // unit at x 100 goes before the one at 900.
    EXPECT_EQ(CRVSpriteTargetList::prior(near, far), nullptr);
    EXPECT_TRUE(CRVSpriteTargetList::nearToFar(near, far));
    EXPECT_FALSE(CRVSpriteTargetList::nearToFar(far, near));
    EXPECT_EQ(CRVSpriteTargetList::prior(near, hated), hated);
    // Swapping the arguments must not change the winner, and the hated unit wins although it
    // stands farthest away, at 1500.
    EXPECT_EQ(CRVSpriteTargetList::prior(hated, near), hated);
    // A unit never goes before itself. Standard sorting requires this of its comparison, and its
    // behaviour is undefined without it.
    EXPECT_FALSE(CRVSpriteTargetList::nearToFar(near, near));
    // The army mask names base type 0 (near and far), the NPC mask type 0
    // too: each unit leads alike, they tie and distance decides.
    p.armyMask = 1;
    p.npcMask = 1;
    EXPECT_EQ(CRVSpriteTargetList::prior(near, far), nullptr);
    p.priorityLocationMask = 4; // nobody shares it
    EXPECT_EQ(CRVSpriteTargetList::prior(far, near), nullptr);
}

TEST_F(UnitQueryTest, AListNobodyRetainedIsBackInThePoolEmptyAfterTheFrame) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    CRVSpriteTargetManager* pool = CRVSpriteTargetManager::share();
    CRVSpriteTargetList* loose = pool->get();
    loose->add(unit);
    CRVSpriteTargetList* kept = pool->get();
    // The retain keeps this list in use past the end of the frame, while the other one goes back
    // to the pool.
    kept->retain();
    endFrame();
    EXPECT_EQ(pool->idleCount(), 1u);
    EXPECT_EQ(pool->usedCount(), 1u);
    EXPECT_EQ(pool->get(), loose); // the same list again, empty
    EXPECT_EQ(loose->count(), 0u);
    kept->release();
    // Releasing the retained list returns it at once, without waiting for the frame to end. The
    // other list was taken again above, so this is the only idle one until the next frame end
    // makes it two.
    EXPECT_EQ(pool->idleCount(), 1u);
    endFrame();
    EXPECT_EQ(pool->idleCount(), 2u);
    EXPECT_EQ(pool->usedCount(), 0u);
}

TEST_F(UnitQueryTest, TheGuyAroundIsFoundWithoutChangingTheCallersFilter) {
    lua_CRVSpriteAI* me = place("soldier", 1000, 100, 1);
    const QueryFactor f = filter(1, 1);
    // The unit's own box lies in the searched area, so without the exclusion it would find itself.
    // The exclusion must go into a copy, because the caller's filter is checked to be untouched
    // afterwards.
    EXPECT_FALSE(isTheGuyAround(me, f, 1)); // alone: the unit itself is excluded
    EXPECT_EQ(f.excluded, nullptr);
    lua_CRVSpriteAI* friendUnit = place("soldier", 1130, 100, 1); // its box starts 1.1 tiles to the right
    // The neighbour's box starts at 1130 - 20.4 = 1109.6. A reach of 1.5 tiles from x 1000 ends at
    // 1150 and meets it, while half a tile ends at 1050 and does not.
    EXPECT_TRUE(isTheGuyAround(me, f, 1.5f));
    EXPECT_FALSE(isTheGuyAround(me, f, 0.5f));
    // The distance is the gap between the two boxes, not between their points: 130 less two half
    // widths of 20.4 gives 89.2. Without a second unit the answer is -1, which no real gap can be.
    EXPECT_NEAR(getNearestDistanceBetween(me, friendUnit), 130 - 2 * 20.4f, 0.5f);
    EXPECT_EQ(getNearestDistanceBetween(me, nullptr), -1.0f);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    list->add(me);
    list->add(friendUnit);
    EXPECT_NEAR(getMidPosInTargetList(list).x, 1065, 0.01f);
}

TEST_F(UnitQueryTest, ConfrontDistanceAndCollisionPointsFollowTheAttackDirection) {
    lua_CRVSpriteAI* me = place("soldier", 1000, 100, 1);
    const engine::Rect box = me->getCollisionAABB(0);
    EXPECT_NEAR(box.size.width, 40.8f, 0.01f);
    EXPECT_EQ(me->getCollisionAABB(1).size.width, 0.0f); // past the box count
    // The point is given as fractions of the box. A quarter of 40.8 from the left edge at about
    // 979.6 is 989.8; facing the other way, the fraction is mirrored to three quarters, about
    // 1010.2.
    const Point right = me->getCollisionPos(0, Point(0.25f, 0.5f), true);
    EXPECT_NEAR(right.x, box.getMinX() + box.size.width * 0.25f, 0.01f);
    me->setOffensive(-1);
    const Point mirrored = me->getCollisionPos(0, Point(0.25f, 0.5f), true);
    EXPECT_NEAR(mirrored.x, box.getMinX() + box.size.width * 0.75f, 0.01f);
    Point lower, upper;
    // The size is in tiles, so 2 by 1 gives 200 by 100. The unit still faces left from the change
    // above: the area runs from about 779.6 to the body's left edge at 979.6 and is centred on the
    // body's middle height.
    me->getAreaFromCollision(lower, upper, Point(2, 1), 1, false);
    EXPECT_NEAR(upper.x - lower.x, 200, 0.01f);
    EXPECT_NEAR(upper.y - lower.y, 100, 0.01f);
    EXPECT_NEAR(upper.x, box.getMinX(), 0.01f); // towards the side: left of the body
    EXPECT_NEAR(lower.y, box.getMidY() - 50, 0.01f);
}

} // namespace
