// The movement module and the flight paths on a map of 100 x 50 pixel
// tiles, stepped frame by frame at 1/60 s: speed factor floor, free and
// destination moves, the wavy flight's first swing and the homing flights.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteMoveSine.h"
#include "src/battle/units/CRVSpriteMoveTraceSprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Point;

// Speeds are in tiles a second on each axis, and a tile is 100 pixels wide but 50 high: {2,0.5}
// means 200 pixels across and 25 up in a second. move_walk names no class on purpose of the first
// test, which expects the plain vector mover for it.
const char* const kUnits = R"({"g":{
    "walker":{"sCustomArm":"unit","sMove":"move_walk","nType":1},
    "waver":{"sCustomArm":"unit","sMove":"move_sine","nType":8},
    "homer":{"sCustomArm":"unit","sMove":"move_home","nType":8},
    "target":{"sCustomArm":"unit","nType":1},
    "move_walk":{"ptVector":"{2,0.5}","ptRunVector":"{4,0}"},
    "move_sine":{"sClass":"CRVSpriteMoveSine","fAmplitude":1.0,"bUpDownByTurns":true},
    "move_home":{"sClass":"CRVSpriteMoveTraceSprite","fRotateSpeed":400.0,"fAccelerated":1.0,
                 "fSpeedLimit":10.0}
}})";

// The tests count in whole seconds of 60 updates, so a speed of 3 tiles a second moves 5 pixels a
// frame.
constexpr float kFrame = 1.0f / 60;

// A unit whose formation place is given by the test.
class SortieUnit : public lua_CRVSpriteAI {
public:
    // Returns the test's point as it stands, whatever node is asked for.
    Point getSortiePos(engine::Node*) override { return sortie; }
    Point sortie;
};

// Derives from engine::Object so that its method can be cast to the mover's notice type. It counts
// the calls, so a notice sent twice shows as well as one not sent.
class ArrivalCounter : public engine::Object {
public:
    void arrived() { ++count; }
    int count = 0;
};

class SpriteMoveTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        m_pMap->setTileSize(engine::Size(100, 50)); // as a battle does: arrival within 10 pixels
    }
    // Casts to the mover class a test needs. A mismatch is reported without ending the test, and
    // null is returned.
    template <class T> static T* moverOf(lua_CRVSpriteAI* unit) {
        T* move = dynamic_cast<T*>(unit->getMoveModule());
        EXPECT_NE(move, nullptr);
        return move;
    }
    // Steps the mover alone; the unit's own update is not run.
    static void frames(CRVSpriteMoveVector* move, int n) {
        for (int i = 0; i < n; ++i)
            move->update(kFrame);
    }
};

TEST_F(SpriteMoveTest, AnItemWithoutClassGetsTheVectorMoverAndTheSpeedFactorHasAFloor) {
    // Factors below 0.2 count as 0.2: both 0.1 and 0.2 give 2 * 0.2 * 100 = 40 pixels in a second.
    // Above that the distance grows in proportion, past 1 as well.
    struct Case {
        float factor;
        float pixels; // after one second at 2 tiles per second
    } cases[] = {{0.1f, 40}, {0.2f, 40}, {0.5f, 100}, {1, 200}, {1.5f, 300}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = place("walker", 500, 100, 1);
        CRVSpriteMoveVector* move = moverOf<CRVSpriteMoveVector>(unit);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->getWalkVector(), Point(2, 0.5f));
        unit->setMoveSpeedFactor(c.factor);
        unit->move();
        frames(move, 60);
        EXPECT_NEAR(unit->getPositionX() - 500, c.pixels, 0.05f) << c.factor;
        // The vertical part is a quarter of the horizontal one in tiles, and a tile is half as
        // high as it is wide, which makes one eighth in pixels.
        EXPECT_NEAR(unit->getPositionY() - 100, c.pixels / 8, 0.05f) << c.factor;
        EXPECT_TRUE(unit->isMoving());
        unit->reset();
        unit->removeFromParent();
    }
}

TEST_F(SpriteMoveTest, WithoutADestinationAMoverNeverArrivesAndAStoppedOneStaysPut) {
    lua_CRVSpriteAI* unit = place("walker", 500, 100, 1);
    CRVSpriteMoveVector* move = moverOf<CRVSpriteMoveVector>(unit);
    unit->setModuleDirection(-1);
    unit->runs();
    frames(move, 30);
    EXPECT_NEAR(unit->getPositionX(), 300, 0.05f); // 4 tiles/s leftwards for 0.5 s
    // Still moving after half a second: with no destination set there is no arrival to put the
    // status back to 0.
    EXPECT_EQ(move->getMoveStatus(), 1);
    unit->setEnableMove(false);
    frames(move, 30);
    EXPECT_NEAR(unit->getPositionX(), 300, 0.05f);
    // Movement is allowed again before stopMove, so that the unit staying put afterwards is due to
    // the stop and not to the lock.
    unit->setEnableMove(true);
    unit->stopMove();
    frames(move, 30);
    EXPECT_NEAR(unit->getPositionX(), 300, 0.05f);
    EXPECT_FALSE(unit->isMoving());
}

TEST_F(SpriteMoveTest, AMoverStopsAtItsDestinationAndTellsItsNoticeOnce) {
    lua_CRVSpriteAI* unit = place("walker", 500, 100, 1);
    CRVSpriteMoveVector* move = moverOf<CRVSpriteMoveVector>(unit);
    // Declared in the test and passed by address, so it has to outlive the updates that may call
    // it.
    ArrivalCounter counter;
    move->setMoveSpeed(Point(3, 0));
    const Point to(200, 100);
    unit->setMoveDestn(m_pMap, &to, nullptr, 1);
    move->setMoveArriveNotice(&counter,
                              static_cast<CRVSpriteMoveVector::ArriveNotice>(&ArrivalCounter::arrived));
    // The 300 pixels at 3 tiles a second take about one second. The second one lets a mover that
    // repeats its notice be caught.
    frames(move, 120);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(move->getMoveStatus(), 0);
    EXPECT_FALSE(unit->isMovingDestn());
    EXPECT_EQ(unit->getMoveDirection(), -1); // it turned towards the point
    EXPECT_LE(std::fabs(unit->getPositionX() - 200), m_pMap->getTileStep());
}

TEST_F(SpriteMoveTest, AMoverWithATeamSpeedAddsItAlongItsDirection) {
    lua_CRVSpriteAI* unit = place("walker", 500, 100, 1);
    CRVSpriteMoveVector* move = moverOf<CRVSpriteMoveVector>(unit);
    unit->setModuleDirection(-1);
    move->setMoveSpeed(Point(1, 0));
    // Neither node nor point is given, only a function for the team's speed, so there is nowhere
    // to arrive. Its 3 is positive although the unit goes left: the speed is taken along the
    // unit's direction.
    unit->setMoveDestn(
        nullptr, nullptr, [] { return Point(3, 0); }, 1);
    frames(move, 60);
    // 1 tile/s leftwards in a team moving left at 3 tiles/s: 4 tiles left.
    EXPECT_NEAR(unit->getPositionX(), 100, 0.05f);
    EXPECT_EQ(unit->getMoveDirection(), -1);
}

TEST_F(SpriteMoveTest, EaseHelpersFollowTheirCurvesAndTheEllipseSurvivesZeroAxes) {
    // The second argument is the distance left: at 0 both curves give no speed, and at 3 both give
    // the full 2. For 0.4 with 0.8 the power curve gives 2 * 0.5 ^ 1.2 = 0.87 and the ellipse 2 *
    // 0.6 = 1.2.
    struct Case {
        Point v;
        float a, b;
        float power, ellipse;
    } cases[] = {
        {{2, 0}, 0.4f, 0.8f, 2 * std::pow(0.5f, 1.2f), 2 * std::sqrt(1 - 0.8f * 0.8f)},
        {{2, 0}, 3, 0.8f, 2, 2},
        {{2, 0}, 0, 0.8f, 0, 0},
        {{0, 0}, 0, 0, 0, 0}, // no speed and no range: no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CRVSpriteMoveVector::variableSpeedInEasePower(c.v, c.a, c.b).x, c.power, 1e-4f) << c.a;
        const float e = CRVSpriteMoveVector::variableSpeedInEllipse(c.v, c.a, c.b).x;
        EXPECT_FALSE(std::isnan(e));
        EXPECT_NEAR(e, c.ellipse, 1e-4f) << c.a;
    }
}

// The first swing follows from the sortie point's height against the unit's own 100: 50 and even
// 99 lie below and give +1, 150 lies above and gives -1.
TEST_F(SpriteMoveTest, AWavyFlightTakingTurnsSwingsUpFirstWhenItsSortieLiesBelow) {
    struct Case {
        float sortieY;
        int sign;
    } cases[] = {{50, 1}, {99, 1}, {150, -1}};
    for (const Case& c : cases) {
        SortieUnit* unit = placeAs<SortieUnit>("waver", 500, 100, 1);
        unit->sortie = Point(500, c.sortieY);
        auto* move = moverOf<CRVSpriteMoveSine>(unit);
        ASSERT_NE(move, nullptr);
        move->setMoveStatus(1);
        move->setMoveSpeed(Point(3, 2));
        EXPECT_EQ(move->getUpDownSign(), c.sign) << c.sortieY;
        // Read after the flight is set up, so that only the draws of the ten frames are compared.
        const uint32_t seed = RVBattleRandom::shared()->getSeed();
        frames(move, 10);
        EXPECT_EQ(move->getAngle() > 0, c.sign > 0) << c.sortieY;
        // Multiplying by the sign lets one check cover both ways: the unit must have moved up for
        // +1 and down for -1.
        EXPECT_GT(c.sign * (unit->getPositionY() - 100), 0) << c.sortieY;
        EXPECT_NEAR(unit->getPositionX(), 550, 0.05f);
        RVBattleRandom replay;
        replay.setSeed(seed);
        for (int i = 0; i < 10; ++i)
            replay.BF_rand(); // one draw a frame
        EXPECT_EQ(RVBattleRandom::shared()->getSeed(), replay.getSeed());
        unit->reset();
        unit->removeFromParent();
    }
}

TEST_F(SpriteMoveTest, AHomingFlightToADeadTargetEndsWhereTheTargetDied) {
    lua_CRVSpriteAI* target = place("target", 1500, 100, -1);
    lua_CRVSpriteAI* arrow = place("homer", 500, 300, 1);
    auto* move = moverOf<CRVSpriteMoveTraceSprite>(arrow);
    ASSERT_NE(move, nullptr);
    const Point origin;
    // Read before the flight is set up: the replay shows that setting status, destination and
    // speed takes two draws together.
    const uint32_t seed = RVBattleRandom::shared()->getSeed();
    move->setMoveStatus(1); // the chain keeps the status it has
    move->setMoveDestn(target, &origin, nullptr, 1);
    move->setMoveSpeed(Point(5, 0));
    EXPECT_TRUE(move->isStarted());
    RVBattleRandom replay;
    replay.setSeed(seed);
    replay.BF_rand();
    replay.BF_rand(); // the two spreads
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), replay.getSeed());
    EXPECT_TRUE(move->isFollowingUnit());
    frames(move, 20);
    EXPECT_FALSE(move->isOutOfDistance()); // following
    EXPECT_LT(arrow->getPositionY(), 300); // turning down towards it
    target->setHP(0);
    // Asked before the body is moved, this gives the place of death, and the flight keeps it from
    // then on and stops following. The move to 2500 below must no longer bend the path.
    const Point died = move->getDestnPositionInMap();
    EXPECT_FALSE(move->isFollowingUnit());
    target->setPosition(Point(2500, 100)); // the body is moved away
    for (int i = 0; i < 600 && !move->isFinished(); ++i)
        move->update(kFrame);
    EXPECT_TRUE(move->isFinished());
    EXPECT_TRUE(move->isOutOfDistance());
    const float reach = 10 * 0.017f * 100; // one frame at the speed limit
    EXPECT_LE(arrow->getPosition().distance(died), reach + 1e-3f);
}

TEST_F(SpriteMoveTest, AHomingFlightForgetsATargetThatWentBackToThePool) {
    lua_CRVSpriteAI* target = place("target", 1500, 100, -1);
    lua_CRVSpriteAI* arrow = place("homer", 500, 100, 1);
    auto* move = moverOf<CRVSpriteMoveTraceSprite>(arrow);
    const Point origin;
    move->setMoveStatus(1);
    move->setMoveDestn(target, &origin, nullptr, 1);
    move->setMoveSpeed(Point(5, 0));
    frames(move, 5);
    // The last position seen while the target is still the same unit. After the reset its id
    // differs, so the mover goes on with this point although the object now stands at 100, behind
    // the arrow.
    const Point seen = move->getDestnPositionInMap();
    target->reset(); // recycled: a new unit id
    target->setPosition(Point(100, 100));
    EXPECT_EQ(move->getDestnPositionInMap(), seen);
    EXPECT_FALSE(move->isFollowingUnit());
}

TEST_F(SpriteMoveTest, AChainArrivesLooselyAtItsStepsAndWithinAFrameAtItsEnd) {
    lua_CRVSpriteAI* arrow = place("homer", 500, 100, 1);
    auto* move = moverOf<CRVSpriteMoveTraceSprite>(arrow);
    const Point first(900, 100), second(1300, 100);
    move->setMoveStatus(1);
    move->setMoveDestn(m_pMap, &first, nullptr, 1);
    // The first point becomes the current destination at once and the second waits in the queue,
    // which is why the count is 1. The call after it has no node and adds nothing.
    move->setMoveDestn(m_pMap, &second, nullptr, 1);
    move->setMoveDestn(nullptr, &second, nullptr, 1); // nothing
    EXPECT_EQ(move->getQueuedCount(), 1u);
    // Thresholds: the map's 10 pixels, three times that while a step is
    // queued, one frame at the speed limit (10 tiles/s) at the end.
    EXPECT_TRUE(move->checkIsArrive(29));
    EXPECT_FALSE(move->checkIsArrive(31));
    move->setMoveSpeed(Point(5, 0));
    int switched = -1;
    for (int i = 0; i < 600 && !move->isFinished(); ++i) {
        // The position before the update that switches is kept, since that is what the arrival
        // check saw. With the first point at 900, the switch has to come from 870 up to 890,
        // before the plain threshold of 10 is reached.
        const float before = arrow->getPositionX();
        move->update(kFrame);
        if (switched < 0 && move->getDestnPoint() == second) {
            switched = i;
            EXPECT_GE(before, first.x - 30); // early: within three thresholds
            EXPECT_LT(before, first.x - 10);
        }
    }
    EXPECT_GE(switched, 0);
    EXPECT_TRUE(move->isFinished());
    // With the queue empty the threshold is one frame at the limit: 10 * 0.017 * 100 = 17 pixels,
    // tried just below and just above.
    EXPECT_TRUE(move->checkIsArrive(16.9f));
    EXPECT_FALSE(move->checkIsArrive(17.1f));
    EXPECT_LE(std::fabs(arrow->getPositionX() - second.x), 17.0f);
}

} // namespace
