/*
 * Pins down which of three rows a unit stands in. Under the hero rule a player's hero gets a row
 * that depends on the heroes placed before it; otherwise a whole row is drawn from the unit's own
 * range. The layout object is shared and remembers the heroes it has placed, so the tests purge it
 * wherever the count must start afresh. A field is started before units are placed, because its
 * chapter type helps to decide which rule applies.
 */
#include "src/battle/field/CRVCheckSpriteLayout.h"

#include "BattleExtrasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace battle_test;
using engine::Point;

namespace {

class CRVCheckSpriteLayoutTest : public BattleExtrasTest {
protected:
    // Purging here and in TearDown keeps heroes placed by one test from steering the rows of the
    // next.
    void SetUp() override {
        BattleExtrasTest::SetUp();
        CRVCheckSpriteLayout::purge();
    }
    void TearDown() override {
        CRVCheckSpriteLayout::purge();
        BattleExtrasTest::TearDown();
    }
    // A player's hero with a row range, placed: its row.
    float place(Point range, int heroKind = 1, int side = 1) {
        RecordUnit* hero = RecordUnit::create(side, heroKind, range);
        // A recycled hero no longer counts as placed, so the fixture holds a reference to each one
        // until it ends.
        m_kept.emplace_back(hero);
        CRVCheckSpriteLayout::share()->calculSpriteLayout(hero);
        return hero->getLane();
    }
    std::vector<engine::RefPtr<RecordUnit>> m_kept;
};

TEST_F(CRVCheckSpriteLayoutTest, PlayerHeroesSpreadOverTheRows) {
    // Heroes are placed in list order, and each row depends on those before it. The range does not
    // bind every hero: in the last case the sixth has the range 3 to 3 and still goes to row 2.
    const struct {
        const char* what;
        std::vector<Point> ranges;
        std::vector<float> rows;
    } cases[] = {
        {"second to row 2, third to the empty row", {{1, 1}, {1, 3}, {1, 3}}, {1, 2, 3}},
        {"first in row 2: the second takes its first row", {{2, 2}, {3, 3}, {1, 3}}, {2, 3, 1}},
        {"first in row 2, the second's range starts at 2: its last row", {{2, 2}, {2, 3}}, {2, 3}},
        {"first in row 3: the second to row 2, the third to row 1", {{3, 3}, {1, 3}, {1, 3}}, {3, 2, 1}},
        // Rows 2, 2, 1, 1: only row 3 does not hold exactly two heroes, so
        // the fifth takes it whatever the draw.
        {"fifth hero to the one open row", {{2, 2}, {2, 2}, {1, 3}, {1, 1}, {1, 3}}, {2, 2, 1, 1, 3}},
        {"sixth hero to row 2", {{2, 2}, {2, 2}, {1, 3}, {1, 1}, {1, 3}, {3, 3}}, {2, 2, 1, 1, 3, 2}},
    };
    // The same rows must come out for each seed, which shows that the outcomes listed do not hang
    // on a lucky draw.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            CRVCheckSpriteLayout::purge();
            // One field serves all the cases; only the seed and the memory of placed heroes are
            // renewed.
            ASSERT_TRUE(m_pField || startField(0));
            m_pField->setSeed(seed);
            std::vector<float> rows;
            for (const Point& range : c.ranges)
                rows.push_back(place(range));
            EXPECT_EQ(rows, c.rows);
        }
    }
}

TEST_F(CRVCheckSpriteLayoutTest, APlacedHeroKeepsItsRowAndARecycledOneNoLongerCounts) {
    ASSERT_TRUE(startField(0));
    RecordUnit* first = RecordUnit::create(1, 1, Point(1, 1));
    CRVCheckSpriteLayout* layout = CRVCheckSpriteLayout::share();
    layout->calculSpriteLayout(first);
    EXPECT_FLOAT_EQ(first->getLane(), 1);
    // A row written by hand as a marker: placing the hero again from its range of 1 to 1 would
    // bring back row 1.
    first->m_lane = 3;
    layout->calculSpriteLayout(first);
    EXPECT_FLOAT_EQ(first->getLane(), 3) << "already placed: nothing changes";
    EXPECT_EQ(layout->getPlacedHeroCount(), 1);

    // The pool takes the first hero back and reuses it: the next hero is
    // the first again, placed from its own range rather than to row 2.
    first->recycle();
    EXPECT_EQ(layout->getPlacedHeroCount(), 0);
    EXPECT_FLOAT_EQ(place(Point(3, 3)), 3);
}

TEST_F(CRVCheckSpriteLayoutTest, TheNormalRuleOutsideTheHeroRule) {
    // Each case breaks one condition of the hero rule: a finished plot, a battle that is not
    // plot-driven, the player's side, a hero rather than a soldier.
    const struct {
        const char* what;
        int chapterType;
        bool plotFinished;
        int heroKind, side;
    } cases[] = {
        {"while a plot runs", 0, false, 1, 1},
        {"plot-driven battle", 9998, true, 1, 1},
        {"enemy hero", 0, true, 1, -1},
        {"soldier", 0, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRVCheckSpriteLayout::purge();
        // The chapter type is fixed when a field starts, so each case needs a new one. The pointer
        // is cleared once the old field's reference has been given up.
        if (m_pField) {
            m_pField->removeFromParent();
            m_pField->release();
            m_pField = nullptr;
        }
        ASSERT_TRUE(startField(c.chapterType));
        m_services.plotFinished = c.plotFinished;
        EXPECT_FLOAT_EQ(place(Point(3, 3), c.heroKind, c.side), 3);
        // Under the hero rule the second hero would go to row 2.
        EXPECT_FLOAT_EQ(place(Point(3, 3), c.heroKind, c.side), 3);
        // Put back because the next turn starts its field before it sets its own value.
        m_services.plotFinished = true;
    }
}

TEST_F(CRVCheckSpriteLayoutTest, TimedBattlesKeepAHeroRowAlreadyGiven) {
    ASSERT_TRUE(startField(3));
    RecordUnit* hero = RecordUnit::create(1, 1, Point(1, 1));
    // Row 3 lies outside the hero's range of 1 to 1, so a fresh placement would show. A hero that
    // keeps its row this way is not counted as placed either.
    hero->m_lane = 3;
    CRVCheckSpriteLayout::share()->calculSpriteLayout(hero);
    EXPECT_FLOAT_EQ(hero->getLane(), 3);
    EXPECT_EQ(CRVCheckSpriteLayout::share()->getPlacedHeroCount(), 0);
    EXPECT_FLOAT_EQ(place(Point(1, 1)), 1) << "a hero without a row is placed";
}

TEST_F(CRVCheckSpriteLayoutTest, NormalRowsComeFromTheRange) {
    ASSERT_TRUE(startField(0));
    const struct {
        Point range;
        float low, high;
    } cases[] = {
        {{1, 3}, 1, 3},
        {{2, 2}, 2, 2},
        // An inverted range stands in its first row.
        {{3, 1}, 3, 3},
        {{2, 1.5f}, 2, 2},
    };
    for (const auto& c : cases) {
        // The rows are drawn, so each range is tried repeatedly. The floor check rules out
        // fractions: 2 to 1.5 is inverted and has to give 2, not a value in between.
        for (int i = 0; i < 20; ++i) {
            RecordUnit* unit = RecordUnit::create(-1, 0, c.range);
            CRVCheckSpriteLayout::share()->calculNormalLayout(unit);
            EXPECT_GE(unit->getLane(), c.low);
            EXPECT_LE(unit->getLane(), c.high);
            EXPECT_FLOAT_EQ(unit->getLane(), std::floor(unit->getLane()));
        }
    }
    // Rows 1 to 3 each come up.
    std::set<float> seen;
    // No seed is set, so the test relies on the number of draws: if the rows are equally likely,
    // one given row stays away for all 60 with a chance of (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        RecordUnit* unit = RecordUnit::create(-1, 0, Point(1, 3));
        CRVCheckSpriteLayout::share()->calculNormalLayout(unit);
        seen.insert(unit->getLane());
    }
    EXPECT_EQ(seen, (std::set<float>{1, 2, 3}));
}

TEST_F(CRVCheckSpriteLayoutTest, HeroPriorityAndTypeClasses) {
    // Only 1 is in the first class, and 2 and 3 share the second; 0, negative values and those
    // from 4 up fall into the last.
    const struct {
        int priority, priorityClass;
    } priorities[] = {{1, 1}, {2, 2}, {3, 2}, {0, 3}, {4, 3}, {-1, 3}};
    for (const auto& c : priorities) {
        RecordUnit* unit = RecordUnit::create(1, 1, Point(1, 1));
        unit->m_priority = c.priority;
        EXPECT_EQ(CRVCheckSpriteLayout::share()->checkHeroPriority(unit), c.priorityClass) << c.priority;
    }
    EXPECT_EQ(CRVCheckSpriteLayout::share()->checkHeroType(RecordUnit::create(1, 2, Point())), 20);
    EXPECT_EQ(CRVCheckSpriteLayout::share()->checkHeroType(RecordUnit::create(1, 1, Point())), 10);
    // A null unit is accepted and answers the same as a hero of kind 1.
    EXPECT_EQ(CRVCheckSpriteLayout::share()->checkHeroType(nullptr), 10);
}

} // namespace
