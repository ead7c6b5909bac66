// The eye's modes on a map of 100 x 50 pixel tiles, with units placed by
// hand: lines, closest, expand, rectangle, all and blind; mirroring,
// enlargement and the tree proxies.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteTargetList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

using engine::Point;

// Checks which units each eye mode returns, by standing units at measured distances from a watcher
// and querying its eye. The first items are units, and each names in sEye the eye item it looks
// through; SetUp loads the whole set before a test places anything. Line ends, fDistance and
// ptExpand count tiles while positions and gaps count pixels, so a line ending at {3,0} reaches
// 300 pixels. Some queries leave state in the eye, so their order within a test matters.
const char* const kUnits = R"({"g":{
    "target":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "liner":{"sCustomArm":"unit","sEye":"eye_line","nType":1},
    "grouper":{"sCustomArm":"unit","sEye":"eye_group","nType":1},
    "closer":{"sCustomArm":"unit","sEye":"eye_closest","nType":1},
    "expander":{"sCustomArm":"unit","sEye":"eye_expand","nType":1},
    "watcher":{"sCustomArm":"unit","sEye":"eye_all","nType":1},
    "sider":{"sCustomArm":"unit","sEye":"eye_two","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_line":{"nType":1,"nTypeMask":2,"nLayerMask":1,"nLineNumber":3,
                "ptLineFrom0":"{0,0}","ptLineTo0":"{3,0}","ptLineFrom1":"{0,0}","ptLineTo1":"{6,0}",
                "ptLineFrom2":"{0,0}","ptLineTo2":"{1,0}"},
    "eye_group":{"nType":5,"nTypeMask":2,"nLayerMask":1,"nLineNumber":2,
                 "ptLineFrom0":"{0,0}","ptLineTo0":"{3,0}","ptLineFrom1":"{0,0}","ptLineTo1":"{4,0}"},
    "eye_closest":{"nType":3,"nTypeMask":2,"nLayerMask":1,"fDistance":2.5,"nGroup":0},
    "eye_expand":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{1.5,0}"},
    "eye_all":{"nType":6,"nTypeMask":3,"nLayerMask":1},
    "eye_two":{"nType":1,"nTypeMask":2,"nLayerMask":1,"bTwoSided":true,"nLineNumber":1,
               "ptLineFrom0":"{0,0}","ptLineTo0":"{1,0}"}
}})";

class SpriteEyeTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
    }
    // A query that finds nothing may return a null list, so null counts as "not seen" here and
    // callers need no check of their own.
    static bool sees(CRVSpriteTargetList* list, lua_CRVSpriteAI* unit) {
        return list && list->containsSprite(unit);
    }
    // An enemy whose box starts `gap` pixels right of the watcher's centre.
    lua_CRVSpriteAI* enemyAt(lua_CRVSpriteAI* watcher, float gap) {
        // Half a unit's box is 20.4 pixels wide, so adding it turns the wanted left edge into a
        // centre. A gap of 250 covers 250 to 290.8 from the watcher's centre; a gap of -250 covers
        // -250 to -209.2, wholly behind it.
        const engine::Rect own = watcher->getCollisionAABB(0);
        return place("target", own.getMidX() + gap + 20.4f, own.getMinY(), -1);
    }
};

TEST_F(SpriteEyeTest, ALineEyeQueriesItsFirstLineButAcceptsATargetOnAnyLine) {
    lua_CRVSpriteAI* liner = place("liner", 500, 100, 1);
    CRVSpriteEye* eye = liner->getEye();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getMode(), CRVSpriteEye::Line);
    EXPECT_EQ(eye->getLineCount(), 3);
    lua_CRVSpriteAI* near = enemyAt(liner, 250); // on line 0 (3 tiles)
    lua_CRVSpriteAI* far = enemyAt(liner, 450);  // on line 1 (6 tiles) only
    CRVSpriteTargetList* seen = eye->getAttackTarget();
    EXPECT_TRUE(sees(seen, near));
    EXPECT_FALSE(sees(seen, far));
    EXPECT_EQ(eye->checkIsTargetInEye(far->getCollisionAABB(0), nullptr, nullptr, 0), 1);
    EXPECT_FALSE(eye->getIsGroup());
}

// Mirroring rewrites the line's stored end from 3 to -3, so the reach becomes 300 pixels to the
// left and swaps which enemy is seen. Start and end are read again after turning back, because a
// mirror applied to changed values must not drift.
TEST_F(SpriteEyeTest, TurningALineEyeMirrorsItsLinesAndTurningBackRestoresThem) {
    lua_CRVSpriteAI* liner = place("liner", 1500, 100, 1);
    CRVSpriteEye* eye = liner->getEye();
    lua_CRVSpriteAI* ahead = enemyAt(liner, 150);
    lua_CRVSpriteAI* behind = enemyAt(liner, -250);
    EXPECT_TRUE(sees(eye->getAttackTarget(), ahead));
    liner->setModuleDirection(-1);
    EXPECT_EQ(eye->getLineEnd(0).x, -3);
    CRVSpriteTargetList* back = eye->getAttackTarget();
    EXPECT_TRUE(sees(back, behind));
    EXPECT_FALSE(sees(back, ahead));
    liner->setModuleDirection(1);
    EXPECT_EQ(eye->getLineEnd(0).x, 3);
    EXPECT_EQ(eye->getLineStart(0).x, 0);
}

// The lines reach 300 and 400 pixels. The enemy at 150 lies on both and the one at 350 on the
// second only, so a count of 2 shows that the overlap adds no duplicate.
TEST_F(SpriteEyeTest, AGroupedLineQueryListsEachUnitOnce) {
    lua_CRVSpriteAI* grouper = place("grouper", 500, 100, 1);
    lua_CRVSpriteAI* both = enemyAt(grouper, 150); // on both lines
    lua_CRVSpriteAI* second = enemyAt(grouper, 350);
    CRVSpriteTargetList* list = grouper->getEye()->getAttackTarget_LineGroupMode(true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_TRUE(sees(list, both));
    EXPECT_TRUE(sees(list, second));
    // Mode 5 queries its first line like mode 1.
    EXPECT_FALSE(sees(grouper->getEye()->getAttackTarget(), second));
}

// With 100-pixel tiles the distance of 2.5 ends at 250 pixels. A gap of 80 falls within the first
// tile and 180 within the second; 240 needs the last, partial step, and 260 lies beyond it.
TEST_F(SpriteEyeTest, AClosestEyeGrowsTileByTileUpToItsDistance) {
    struct Case {
        float gap;
        bool seen;
    } cases[] = {{80, true}, {180, true}, {240, true}, {260, false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* closer = place("closer", 1000, 100, 1);
        lua_CRVSpriteAI* enemy = enemyAt(closer, c.gap);
        CRVSpriteTargetList* list = closer->getEye()->getAttackTarget();
        EXPECT_EQ(sees(list, enemy), c.seen) << c.gap;
        // Running out of distance gives a null list, not an empty one, so callers must test the
        // pointer before using it.
        if (!c.seen) EXPECT_EQ(list, nullptr);
        // Both units must go before the next case: an enemy left at gap 80 would still be found by
        // the later closer and break the 260 case.
        for (lua_CRVSpriteAI* unit : {closer, enemy}) {
            unit->reset(); // back to the pool: out of the tree
            unit->removeFromParent();
        }
    }
}

// Growth stops at the first box that holds a unit. The enemy at 80 is met within one tile, so the
// one at 180 is left out although it is within the eye's full distance.
TEST_F(SpriteEyeTest, AClosestEyeListsOnlyTheUnitsOfTheFirstBoxThatHoldsAny) {
    lua_CRVSpriteAI* closer = place("closer", 1000, 100, 1);
    lua_CRVSpriteAI* near = enemyAt(closer, 80);
    lua_CRVSpriteAI* far = enemyAt(closer, 180);
    CRVSpriteTargetList* list = closer->getEye()->getAttackTarget();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1u);
    EXPECT_TRUE(sees(list, near));
    EXPECT_FALSE(sees(list, far));
}

// Gaps of 60 and 30 both fall within the first tile, so the same box holds both units and
// firstOnly has to cut the list to one.
TEST_F(SpriteEyeTest, AClosestFirstOnlyEyeKeepsTheNearestOfSeveral) {
    lua_CRVSpriteAI* closer = place("closer", 1000, 100, 1);
    closer->getEye()->GetEyeInfo()->firstOnly = true;
    lua_CRVSpriteAI* a = enemyAt(closer, 60);
    lua_CRVSpriteAI* b = enemyAt(closer, 30);
    CRVSpriteTargetList* list = closer->getEye()->getAttackTarget();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1u);
    EXPECT_TRUE(sees(list, a) || sees(list, b));
}

// An expand of 1.5 tiles on both sides plus the cell itself makes 4 tiles, 400 pixels, so the view
// runs 200 each way from x 1000, not from the cell's middle at 1050. With no vertical expand it
// keeps one tile: row 2 spans 100 to 150, centred on 125.
TEST_F(SpriteEyeTest, AnExpandEyeCentresOnTheCellsLeftEdgeForAFractionalExpand) {
    lua_CRVSpriteAI* expander = place("expander", 1050, 100, 1); // cell column 10, row 2
    b2AABB view{};
    ASSERT_TRUE(expander->getEye()->getExpandView(view, 0));
    EXPECT_FLOAT_EQ(view.lowerBound.x, 1000 - 200);
    EXPECT_FLOAT_EQ(view.upperBound.x, 1000 + 200);
    EXPECT_FLOAT_EQ(view.lowerBound.y, 125 - 25);
    EXPECT_FLOAT_EQ(view.upperBound.y, 125 + 25);
    // At x -500 the unit stands on no cell of the map, so there is no view to build and the target
    // query returns null.
    lua_CRVSpriteAI* outside = place("expander", -500, 100, 1);
    EXPECT_FALSE(outside->getEye()->getExpandView(view, 0));
    EXPECT_EQ(outside->getEye()->getAttackTarget(), nullptr);
}

// The watcher's nTypeMask is 3 where the other eyes have 2, which lets it list the unit of its own
// side as well. Blindness replaces the mode, so lifting it must bring back the mode held before.
TEST_F(SpriteEyeTest, AllModeSeesTheFullScreenAndBlindnessSeesNothingUntilLifted) {
    lua_CRVSpriteAI* watcher = place("watcher", 500, 100, 1);
    lua_CRVSpriteAI* enemy = place("target", 1800, 100, -1);
    lua_CRVSpriteAI* friendUnit = place("target", 100, 100, 1);
    CRVSpriteEye* eye = watcher->getEye();
    EXPECT_TRUE(eye->getIsFullScreenEye());
    CRVSpriteTargetList* list = eye->getAttackTarget();
    EXPECT_TRUE(sees(list, enemy));
    EXPECT_TRUE(sees(list, friendUnit));
    eye->setBlind(true);
    EXPECT_EQ(eye->getMode(), CRVSpriteEye::Blind);
    EXPECT_EQ(eye->getAttackTarget(), nullptr);
    eye->setBlind(false);
    EXPECT_EQ(eye->getMode(), CRVSpriteEye::All);
}

// The boxes at 500 and 740 span 479.6 to 520.4 and 719.6 to 760.4; neither touches the passed unit
// at 599.6 to 640.4. Only the sweep between them does.
TEST_F(SpriteEyeTest, ARectangleEyeSweepsFromItsPreviousBox) {
    lua_CRVSpriteAI* mover = place("target", 500, 100, 1);
    lua_CRVSpriteAI* passed = place("target", 620, 100, -1);
    CRVSpriteEye* eye = mover->getEye();
    // This query also records the box at 500 as the start of the next sweep; without it the jump
    // would have no earlier box to sweep from.
    EXPECT_FALSE(sees(eye->getAttackTarget(), passed));
    mover->setPosition(Point(740, 100)); // jumped over it in one frame
    EXPECT_TRUE(sees(eye->getAttackTarget(), passed));
    EXPECT_FALSE(sees(eye->getAttackTarget(), passed)); // swept from the new box only
}

// The enemy covers -180 to -139.2 pixels from the centre. Being two-sided does not make the plain
// one-tile line look back; the enlargement by two tiles does, and it must last for that one query
// only.
TEST_F(SpriteEyeTest, ATwoSidedEyeEnlargesBackwardsAsFarAsForwards) {
    lua_CRVSpriteAI* sider = place("sider", 1500, 100, 1);
    CRVSpriteEye* eye = sider->getEye();
    EXPECT_TRUE(eye->isTwoSided());
    lua_CRVSpriteAI* behind = enemyAt(sider, -180); // behind the line, within two tiles
    EXPECT_FALSE(sees(eye->getAttackTarget(), behind));
    const Point rt(2, 0);
    EXPECT_TRUE(sees(eye->getAttackTargetEnlarge(&rt, nullptr), behind));
    EXPECT_FALSE(sees(eye->getAttackTarget(), behind)); // the enlargement is gone again
}

// The tree's user data leads from a proxy back to its unit, and moving the unit must move the
// proxy too. After reset the id is -1, so a pooled unit can no longer be found through the tree.
TEST_F(SpriteEyeTest, EachBoxIsAProxyFromRecoverUntilReset) {
    lua_CRVSpriteAI* unit = place("target", 500, 100, 1);
    CRVSpriteEye* eye = unit->getEye();
    ASSERT_EQ(eye->getBoxCount(), 1);
    const int proxy = eye->getProxyId(0);
    ASSERT_NE(proxy, -1);
    EXPECT_EQ(m_pMap->getDynamicTree()->GetUserData(proxy), unit);
    unit->setPosition(Point(900, 100));
    const b2AABB fat = m_pMap->getDynamicTree()->GetFatAABB(proxy);
    EXPECT_LE(fat.lowerBound.x, 900 - 20.4f);
    EXPECT_GE(fat.upperBound.x, 900 + 20.4f);
    // A jump of four tiles predicts no motion: the box keeps its margin only.
    EXPECT_LT(fat.upperBound.x, 900 + 20.4f + 2 * CRVMapTree::kMarginPixels);
    unit->setPosition(Point(910, 100)); // a step: stretched along the motion
    EXPECT_GT(m_pMap->getDynamicTree()->GetFatAABB(proxy).upperBound.x,
              910 + 20.4f + CRVMapTree::kMarginPixels);
    unit->reset();
    EXPECT_EQ(eye->getProxyId(0), -1);
}

// The heap hands memory out again as it was left: a new eye must not
// take what its memory held for the box it looked through last.
TEST_F(SpriteEyeTest, AFreshRectangleEyeLooksOnlyWhereItsUnitStandsWhateverItsMemoryHeld) {
    // As floats, bytes of 0xFF read as not-a-number and bytes of 0x5A as about 1.5e16. Either one,
    // taken for the previous box, would spoil the sweep, for instance by stretching it to the unit
    // at 2000.
    for (unsigned char fill : {0xFF, 0x5A}) { // not-a-number floats, huge floats
        std::vector<void*> blocks;
        // All the blocks are held before any is freed; freeing each at once could hand the same
        // block back every time and leave the rest of the heap unfilled.
        for (int i = 0; i < 16; ++i) {
            void* block = ::operator new(sizeof(CRVSpriteEye));
            std::memset(block, fill, sizeof(CRVSpriteEye));
            blocks.push_back(block);
        }
        for (void* block : blocks)
            ::operator delete(block);
        lua_CRVSpriteAI* watcher = place("target", 500, 100, 1);
        lua_CRVSpriteAI* near = place("target", 520, 100, -1);
        lua_CRVSpriteAI* far = place("target", 2000, 100, -1);
        CRVSpriteTargetList* list = watcher->getEye()->getAttackTarget();
        EXPECT_TRUE(sees(list, near)) << int(fill);
        EXPECT_FALSE(sees(list, far)) << int(fill);
        for (lua_CRVSpriteAI* unit : {watcher, near, far})
            unit->removeFromParentAndCleanup(true);
        // The units are removed and the frame closed before the next fill value, so that the
        // second pass starts without the first one's units on the map.
        endFrame();
    }
}

} // namespace
