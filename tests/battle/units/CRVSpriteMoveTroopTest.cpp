// Troop movement on a map of 100 x 50 pixel tiles, with a stand-in team
// and a stand-in role, stepped frame by frame at 1/60 s: statuses and
// their repeats, close targets and team heads, the confront wander arcs
// with retreat, half runs, the left edge of the field and the entrances.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteMoveEvil.h"
#include "src/battle/units/CRVSpriteMoveFlagman.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/CRVSpriteMoveTroopFlash.h"
#include "src/battle/units/CRVTroopRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Point;

// A 40 x 80 box standing on the unit's position, with the actions troops
// play.
const char* const kTrooperArmature = R"(
sprite body 20x40 #808080
armature trooper 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Walk frames=10 loop=1
key body start=0 dur=10
movement WalkBack frames=10 loop=1
key body start=0 dur=10
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Run frames=10 loop=1
key body start=0 dur=10
movement Death frames=10
key body start=0 dur=10
movement Down frames=10
key body start=0 dur=10
movement Jump frames=10
key body start=0 dur=10
movement Flash frames=10
key body start=0 dur=10
)";

// Units and modules share the one group "g": a unit names its mover in sMove and its eye in sEye.
// Speeds are in tiles a second, so on 100 pixel tiles {1,0} walks 100 pixels a second and {3,0}
// runs 300. The eye's confront distance {1,2} is a band from 100 to 200 pixels ahead of the unit's
// centre. move_retreat differs from move_troop by nRetreat alone, so soldier and retreater can be
// compared on that flag.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"trooper","sMove":"move_troop","sEye":"eye_troop","nType":1},
    "retreater":{"sCustomArm":"trooper","sMove":"move_retreat","sEye":"eye_troop","nType":1},
    "move_troop":{"sClass":"CRVSpriteMoveTroop","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "move_retreat":{"sClass":"CRVSpriteMoveTroop","ptVector":"{1,0}","ptRunVector":"{3,0}","nRetreat":1},
    "flasher":{"sCustomArm":"trooper","sMove":"move_flash","sEye":"eye_troop","nType":1},
    "archer":{"sCustomArm":"trooper","sMove":"move_remote","sEye":"eye_troop","nType":1},
    "bearer":{"sCustomArm":"trooper","sMove":"move_flag","sEye":"eye_troop","nType":1},
    "monster":{"sCustomArm":"trooper","sMove":"move_evil","sEye":"eye_troop","nType":1},
    "rusher":{"sCustomArm":"trooper","sMove":"move_rush","sEye":"eye_troop","nType":1},
    "move_evil":{"sClass":"CRVSpriteMoveEvil","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "move_rush":{"sClass":"CRVSpriteMoveTroopRush","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "move_flash":{"sClass":"CRVSpriteMoveTroopFlash","ptVector":"{1,0}","ptRunVector":"{3,0}",
                  "fFlashFrame":0.0,"fFlashMaxDistance":3.0},
    "move_remote":{"sClass":"CRVSpriteMoveTroopRemote","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "move_flag":{"sClass":"CRVSpriteMoveFlagman","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "eye_troop":{"nType":1,"nTypeMask":2,"nLayerMask":1,"nLineNumber":1,"ptLineFrom0":"{0,0}",
                 "ptLineTo0":"{3,0}","ptConfrontDistance":"{1,2}",
                 "ptDetectionDistance":"{5,0}"}
}})";

// Sixty updates make one second: a walk of 1 tile a second moves 100 / 60 = 1.67 pixels a frame, a
// run of 3 tiles moves 5.
constexpr float kFrame = 1.0f / 60;

// A team whose answers the test sets.
class StandInTeam : public CRVGangUp {
public:
    CRVMapUnit* getTeamTargetHead() override { return targetHead; }
    CRVMapUnit* getTeamInvader() override { return invader; }
    CRVMapUnit* getHeadUnit() override { return head; }
    engine::Point getMoveSpeed() override { return speed; }
    // The unit pointers start null, so a test that sets nothing has a team without target head,
    // invader or head. They own nothing: a test that resets a unit it has put here clears the
    // pointer itself.
    CRVMapUnit* targetHead = nullptr;
    CRVMapUnit* invader = nullptr;
    CRVMapUnit* head = nullptr;
    Point speed;
};

// A role whose team links, formation place and status answers the test
// sets.
class StandInRole : public lua_CRVSpriteAI, public CRVTroopRole {
public:
    // Stores the link and tells the team nothing, so the team never learns of the role and the
    // link has to be cleared by hand, as TearDown does.
    void setTeam(CRVGangUp* team) override { m_pTeam = team; }
    CRVGangUp* getTeam() const override { return m_pTeam; }
    // The node is ignored: the place comes back exactly as the test set it, whichever node's space
    // is asked for.
    Point getSortiePos(engine::Node*) override { return sortie; }
    void setFillGap(bool fill) override { fillGap = fill; }
    bool isFillGap() const override { return fillGap; }
    bool askForWaitingStatus() override { return waiting; }
    bool askForNoWaitStatus(int) override { return noWait; }
    // Records the number instead of acting on it, so a test can check both that the entrance ended
    // and how often.
    void enterBattle(int entry) override { entries.push_back(entry); }
    // True here stands for a unit that is still on its way in: the close target test sets it to
    // make a target head that does not count.
    bool isEnteredBattle() const override { return entering; }
    void showShadow(bool) override {}
    void updateShadowPosY(float) override {}

    CRVGangUp* m_pTeam = nullptr;
    Point sortie;
    bool fillGap = false, waiting = false, noWait = false, entering = false;
    std::vector<int> entries;
};

// Each test gets its own team and list of roles. Roles are made by role(), which links them to
// m_team on request, and the tests then drive the movers directly with setMoveStatus and frames.
class SpriteMoveTroopTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        // The armature has to exist before a unit naming "trooper" is placed, so it is written
        // ahead of the configuration.
        writeResource(kTrooperArmature, "trooper");
        loadUnits(kUnits);
        // The pixel figures in the tests rest on this size: 1 tile is 100 pixels across, and a
        // mover counts as arrived within 10 pixels.
        m_pMap->setTileSize(engine::Size(100, 50));
        m_team.init();
    }
    // The roles point at m_team, a member of the test, so the links are cut before the base class
    // takes the units down. The list also holds roles that a test has already reset and removed,
    // so their objects must still exist at this point.
    void TearDown() override {
        for (StandInRole* role : m_roles)
            role->setTeam(nullptr);
        UnitsBattleTest::TearDown();
    }
    // A role of the configuration on the map at (x, y), of the side, in
    // the stand-in team when asked; its formation place is its position.
    StandInRole* role(const std::string& name, float x, float y, int side, bool inTeam = true) {
        StandInRole* unit = placeAs<StandInRole>(name, x, y, side);
        // Side 1 faces right and -1 faces left; the check keeps a unit that already faces its way
        // from being turned round.
        if (!unit->isFaceToDirection(side)) unit->turnAround();
        // Starting on its own place, a unit has no gap to make up until a test moves the sortie
        // point.
        unit->sortie = Point(x, y);
        if (inTeam) unit->setTeam(&m_team);
        m_roles.push_back(unit);
        return unit;
    }
    // EXPECT_NE reports a wrong mover class but does not end the test, so the caller can get null
    // back; tests that want to stop there assert on the result.
    static CRVSpriteMoveTroop* troopOf(lua_CRVSpriteAI* unit) {
        auto* move = dynamic_cast<CRVSpriteMoveTroop*>(unit->getMoveModule());
        EXPECT_NE(move, nullptr);
        return move;
    }
    // Updates the mover only. The unit's other modules, its eye among them, stand still unless a
    // test calls the unit's own update.
    static void frames(CRVSpriteMoveVector* move, int n) {
        for (int i = 0; i < n; ++i)
            move->update(kFrame);
    }

    StandInTeam m_team;
    std::vector<StandInRole*> m_roles;
};

TEST_F(SpriteMoveTroopTest, ARepeatedMarchIsRecomputedAndARepeatedWalkBackIsNot) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    ASSERT_NE(move, nullptr);
    // The march follows the team: 2 tiles a second plus a fifth of the walk of 1 gives the 2.2
    // expected below. The second march has the same status but new inputs, so the changed speed
    // shows that it was worked out again.
    m_team.speed = Point(2, 0);
    unit->sortie = Point(500 + 80, 100); // 0.8 tiles ahead: a fifth of the walk to catch up
    move->setMoveStatus(1);
    EXPECT_NEAR(move->getMoveSpeed().x, 2.2f, 1e-4f);
    EXPECT_EQ(move->getMoveDirection(), 1);
    m_team.speed = Point(0.5f, 0);
    unit->sortie = Point(500 - 200, 100); // behind: walks back against the team
    move->setMoveStatus(1);
    // The speed holds the magnitude and the direction is kept apart: -1 + 0.5 = -0.5 is read as
    // 0.5 with direction -1.
    EXPECT_NEAR(move->getMoveSpeed().x, 0.5f, 1e-4f); // -1 + 0.5
    EXPECT_EQ(move->getMoveDirection(), -1);
    EXPECT_EQ(move->getAppliedStatus(), 1);

    move->setMoveStatus(3);
    EXPECT_EQ(move->getMoveStatus(), 3);
    EXPECT_EQ(move->getMoveSpeed(), Point(1, 0));
    // A speed that no vector in the configuration gives, so any recomputing by the repeated status
    // would replace it and show.
    move->setMoveSpeed(Point(9, 0));
    move->setMoveStatus(3); // ignored
    EXPECT_EQ(move->getMoveSpeed(), Point(9, 0));
    EXPECT_FLOAT_EQ(move->getEaseOutRange(), 0.4f);
}

TEST_F(SpriteMoveTroopTest, ACloseTargetFallsBackToTheTeamTargetHeadUnlessItIsStillEntering) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    StandInRole* enemy = role("soldier", 900, 100, -1, false);
    StandInRole* head = role("soldier", 1000, 100, -1, false);
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setCloseTarget(enemy, 1);
    EXPECT_EQ(move->getRealCloseTarget(), enemy);
    m_team.targetHead = head;
    // At zero hit points the target no longer counts and the team's target head takes its place,
    // though the unit was never told to change targets.
    enemy->setHP(0);
    EXPECT_EQ(move->getRealCloseTarget(), head);
    head->entering = true;
    EXPECT_EQ(move->getRealCloseTarget(), nullptr);
    head->entering = false;
    // Alive again, so that the loss of the target below comes from the reset and not from its hit
    // points.
    enemy->setHP(10);
    enemy->reset(); // back to the pool: another unit from now on
    EXPECT_EQ(move->getCloseTarget(), nullptr);
    EXPECT_EQ(move->getRealCloseTarget(), head);
}

TEST_F(SpriteMoveTroopTest, AUnitPastItsTeamTargetHeadStopsAndKeepsTheHeadWithModeZero) {
    StandInRole* unit = role("soldier", 800, 100, 1);
    StandInRole* head = role("soldier", 700, 100, -1, false);
    CRVSpriteMoveTroop* move = troopOf(unit);
    m_team.targetHead = head;
    // A march is running first, so that the status 0 checked below can only come from the call
    // that follows.
    move->setMoveStatus(1);
    // More than a query: the head at 700 lies behind the unit at 800, which faces right, so the
    // call answers false, stores the head as close target with mode 0 and stops the march.
    EXPECT_FALSE(move->hasTargetCloseEnough());
    EXPECT_EQ(move->getCloseTarget(), head);
    EXPECT_EQ(move->getCloseMode(), 0);
    EXPECT_EQ(move->getMoveStatus(), 0);
    EXPECT_EQ(move->getMoveSpeed(), Point());
}

TEST_F(SpriteMoveTroopTest, AnEnemyInsideTheConfrontDistanceIsCloseEnough) {
    struct Case {
        float gap; // from the unit's front edge to the enemy's near edge
        bool closeEnough;
        int mode;
    } cases[] = {{150, true, 0}, {250, false, 1}, {50, false, -1}};
    // The band is 100 to 200 pixels from the centre and the front edge is 20 pixels out. A gap of
    // 150 makes 170, inside it; 250 makes 270, too far, mode 1; 50 makes 70, too near, mode -1.
    // The enemy is stored as close target only in the two cases outside the band.
    for (const Case& c : cases) {
        StandInRole* unit = role("soldier", 500, 100, 1);
        // The confront distance runs from the unit's centre: 20 pixels to
        // its front edge.
        StandInRole* enemy = role("soldier", 500 + 20 + c.gap + 20, 100, -1, false);
        CRVSpriteMoveTroop* move = troopOf(unit);
        EXPECT_EQ(move->hasTargetCloseEnough(), c.closeEnough) << c.gap;
        EXPECT_EQ(move->getCloseMode(), c.mode) << c.gap;
        EXPECT_EQ(move->getCloseTarget(), c.closeEnough ? nullptr : enemy) << c.gap;
        // Both units leave the map before the next case, or the next unit's eye could find an
        // enemy left over from this one.
        for (StandInRole* u : {unit, enemy}) {
            u->reset();
            u->removeFromParent();
        }
    }
}

TEST_F(SpriteMoveTroopTest, AUnitAtItsClosePositionOnlyStandsBy) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    // The stand-off is the confront minimum, 1 tile: the enemy's near
    // edge 105 pixels ahead of the unit's centre is 5 pixels from there.
    StandInRole* enemy = role("soldier", 605 + 20, 100, -1, false);
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setCloseTarget(enemy, 1);
    // The distance left is 105 - 100 = 5 pixels, under the arrival threshold of 10, so the unit
    // plays action 2 and gets no destination.
    move->setMoveStatus(2);
    EXPECT_EQ(unit->getCurrentAction(), 2);
    EXPECT_FALSE(move->isMovingDestn());
    EXPECT_FLOAT_EQ(move->getArrivalThreshold(), 10);

    enemy->setPosition(Point(1100, 100)); // far: it runs part of the way
    // Another status in between, so that the second close does not follow directly on the first.
    move->setMoveStatus(5);
    move->setMoveStatus(2);
    EXPECT_TRUE(move->isMovingDestn());
    EXPECT_EQ(unit->getCurrentAction(), 0);
    // 1080 - 100 - 500 = 480 pixels: beyond twice 1.5 tiles, a full run.
    EXPECT_NEAR(move->getMoveSpeed().x, 3, 1e-4f);
    // The limit of 600 frames, ten seconds, ends the loop if the unit never arrives. At a full run
    // 480 pixels take 96 frames, so there is ample room for the slowing down at the end.
    for (int i = 0; i < 600 && move->isMovingDestn(); ++i)
        move->update(kFrame);
    EXPECT_FALSE(move->isMovingDestn());
    EXPECT_EQ(unit->getCurrentAction(), 2);
    EXPECT_NEAR(unit->getCollisionAABB(0).getMidX(), 1080 - 100, 10);
}

TEST_F(SpriteMoveTroopTest, HalfRunsBlendWalkAndRun) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    // The factor k is held within 0 and 1 and the result is walk + k * (run - walk), here 1 + 2k:
    // 0.7 gives 2.4, while 1.4 counts as 1 and gives 3, and -0.2 counts as 0 and gives 1.
    struct Case {
        float k, x;
    } cases[] = {{1.4f, 3}, {-0.2f, 1}, {0.7f, 2.4f}, {0.5f, 2}};
    for (const Case& c : cases)
        EXPECT_NEAR(move->halfRun(c.k).x, c.x, 1e-5f) << c.k;
    EXPECT_NEAR(move->halfRun(-300, 1.5f).x, 3, 1e-5f); // |d| twice the span
    // The distance is in pixels and the span in tiles, 1.5 tiles being 150 pixels. The factor is
    // how far the distance goes beyond one span: 225 / 150 - 1 = 0.5, so 1 + 2 * 0.5 = 2. The sign
    // of the distance does not matter.
    EXPECT_NEAR(move->halfRun(225, 1.5f).x, 2, 1e-5f);
}

TEST_F(SpriteMoveTroopTest, RetreatWidensTheBackwardWanderArcOfAWoundedUnit) {
    struct Case {
        const char* name;
        int hp;      // of 100
        float angle; // degrees
        int moving;  // the confront step's result: the move direction, 0 standing
    } cases[] = {
        {"soldier", 25, 200, -1},                              // inside the plain backward arc (180 .. 249.8)
        {"soldier", 25, 255, 0},                               // past it
        {"retreater", 25, 255, -1},                            // the arc widened by a quarter: up to 267.3
        {"retreater", 25, 270, 0},  {"retreater", 60, 255, 0}, // not wounded enough to retreat
        {"soldier", 25, 30, 1},                                // the forward arc (0 .. 69.8)
        {"soldier", 25, 100, 0},
    };
    for (const Case& c : cases) {
        StandInRole* unit = role(c.name, 500, 100, 1);
        // The order counts: the record is taken at 100 hit points and the wound set afterwards,
        // which makes 25 a quarter of full health. A record taken after the wound would make the
        // unit look unhurt.
        unit->setHP(100);
        unit->takeInitialRecord();
        unit->setHP(c.hp);
        CRVSpriteMoveTroop* move = troopOf(unit);
        move->setWanderAngle(c.angle);
        // The forward and backward arcs are both 69.8 degrees wide for a plain unit. Retreat
        // widens the backward one to 69.8 * 1.25 = 87.3, so 255 lies inside it and 270 does not.
        // Between the arcs, as at 100 degrees, the unit stands and the result is 0.
        EXPECT_EQ(move->confrontNormal(), c.moving) << c.name << " " << c.hp << " " << c.angle;
        if (c.moving != 0) EXPECT_NEAR(move->getMoveSpeed().x, 0.3f, 1e-5f);
        unit->reset();
        unit->removeFromParent();
    }
}

TEST_F(SpriteMoveTroopTest, RetreatIsKeptWhenAUnitComesBackFromThePool) {
    StandInRole* unit = role("retreater", 500, 100, 1);
    // A full round through the pool, reset and then recover, must bring the retreat setting back
    // with the module.
    unit->reset();
    unit->recover();
    unit->setHP(100);
    unit->takeInitialRecord();
    unit->setHP(25);
    CRVSpriteMoveTroop* move = troopOf(unit);
    // At 255 degrees a unit without retreat stands, as the table of the test before shows, so a
    // result of -1 proves that the setting survived.
    move->setWanderAngle(255);
    EXPECT_EQ(move->confrontNormal(), -1);
}

TEST_F(SpriteMoveTroopTest, ConfrontingAdvancesTheWanderAngleByOneDrawAStep) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setMoveStatus(4);
    // Standing by between the arcs stops the movement the first time.
    EXPECT_EQ(unit->getCurrentAction(), 2);
    EXPECT_EQ(move->getMoveStatus(), 0);
    // The seed is read just before the second confront, so the replay below starts from the same
    // state as the draw being tested.
    const uint32_t seed = RVBattleRandom::shared()->getSeed();
    move->setMoveStatus(4);
    EXPECT_EQ(move->getMoveStatus(), 4);
    EXPECT_EQ(move->getAppliedStatus(), 4);
    frames(move, 1);
    RVBattleRandom replay;
    replay.setSeed(seed);
    const int r = replay.BF_rand();
    // The rate is 500 to 750 degrees a second in steps of 25, which is 8.3 to 12.5 degrees in one
    // frame. The angle equals this single step because it was still zero before it.
    EXPECT_NEAR(move->getWanderAngle(), (500 + 25 * (r % 11)) * kFrame, 1e-3f);
    frames(move, 1); // no step pending: no draw
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), replay.getSeed());
    move->setMoveStatus(4); // a repeated confront steps again
    frames(move, 1);
    // Only a changed seed is checked here: it shows that the repeated status armed one more step
    // and that the step drew a number.
    EXPECT_NE(RVBattleRandom::shared()->getSeed(), replay.getSeed());
}

TEST_F(SpriteMoveTroopTest, AUnitDrivenPastTheLeftEdgeOfTheFieldDies) {
    StandInRole* unit = role("soldier", -990, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    unit->setModuleDirection(-1);
    // The speed is set by hand and still carries the unit after status 8, at 1.67 pixels a frame.
    move->setMoveSpeed(Point(1, 0));
    move->setMoveStatus(8);
    frames(move, 5); // 8.3 pixels: still on the field
    EXPECT_NE(unit->getCurrentAction(), 3);
    // Seven frames in all make 11.7 pixels, so the unit goes from -990 to about -1001.7, past the
    // edge at -1000, and action 3, its death, begins.
    frames(move, 2);
    EXPECT_LT(unit->getPositionX(), -1000);
    EXPECT_EQ(unit->getCurrentAction(), 3);
}

TEST_F(SpriteMoveTroopTest, AWalkInEntranceStartsBeyondTheScreenAndEndsTheEntranceAtItsPlace) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    m_team.setPosition(Point());
    unit->sortie = Point(300, 100);
    move->setMoveStatus(9);
    EXPECT_EQ(move->getMoveStatus(), 9);
    EXPECT_LT(unit->getPositionX(), 0); // left of the screen, one body width out
    const float speed = move->getMoveSpeed().x;
    // The speed is a half run with a factor between 0.9 and 1: 1 + 2 * 0.9 = 2.8 at the least, the
    // full run of 3 at the most.
    EXPECT_GE(speed, 1 + 2 * 0.9f - 1e-4f);
    EXPECT_LE(speed, 3 + 1e-4f);
    // The loop waits for the call of enterBattle and not for the position, because that call is
    // what ends the entrance. Exactly one entry must follow, with the number -2.
    for (int i = 0; i < 600 && unit->entries.empty(); ++i)
        move->update(kFrame);
    ASSERT_EQ(unit->entries.size(), 1u);
    EXPECT_EQ(unit->entries[0], -2);
    EXPECT_NEAR(unit->getPositionX(), 300, 10);
}

TEST_F(SpriteMoveTroopTest, AFlashWithoutFramesTeleportsOnTheFirstUpdateNextToABackRowTarget) {
    // The entry has to be loaded before recoverFromServer can name it; it gives the target
    // location 4, the back row. The assertion stops the test if it is not there.
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{"backrow":{"Location":4,"HP":100}}})", 5, 2), 1);
    StandInRole* unit = role("flasher", 500, 100, 1);
    StandInRole* target = role("soldier", 800, 120, -1, false);
    target->recoverFromServer("backrow");
    auto* move = dynamic_cast<CRVSpriteMoveTroopFlash*>(unit->getMoveModule());
    ASSERT_NE(move, nullptr);
    move->setCloseTarget(target, 1);
    move->setMoveStatus(2);
    EXPECT_EQ(unit->getCurrentAction(), 31);
    // Setting the status only starts action 31 and a delay: the unit stays at 500 until the mover
    // is updated. With fFlashFrame at 0 the first update already ends the delay and moves the
    // unit.
    ASSERT_NE(move->getCloseDelay(), nullptr);
    EXPECT_EQ(unit->getPositionX(), 500);
    move->update(kFrame);
    // One confront minimum (1 tile) before the target's near edge.
    const float nearEdge = target->getCollisionAABB(0).getMinX();
    // The near edge is 800 - 20 = 780, so the unit lands at 680. It also takes over the target's
    // ground height, 120 in place of its own 100.
    EXPECT_FLOAT_EQ(unit->getPositionX(), nearEdge - 100);
    EXPECT_FLOAT_EQ(unit->getGroundHeight(), 120);
    EXPECT_EQ(move->getCloseDelay(), nullptr);
    EXPECT_EQ(move->getMoveStatus(), 0);
}

TEST_F(SpriteMoveTroopTest, BeforeItsFirstFightAFlashRunsAtAFarBackRowTargetInsteadOfTeleporting) {
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{"backrow":{"Location":4,"HP":100}}})", 5, 2), 1);
    StandInRole* unit = role("flasher", 500, 100, 1);
    StandInRole* target = role("soldier", 950, 100, -1, false); // 4.5 tiles away
    target->recoverFromServer("backrow");
    auto* move = dynamic_cast<CRVSpriteMoveTroopFlash*>(unit->getMoveModule());
    move->setCloseTarget(target, 1);
    move->setMoveStatus(2);
    // At 4.5 tiles the target lies beyond the fFlashMaxDistance of 3, so no delay is created and
    // the unit runs at its full 3 tiles a second.
    EXPECT_EQ(move->getCloseDelay(), nullptr);
    EXPECT_EQ(unit->getCurrentAction(), 5);
    EXPECT_EQ(move->getMoveSpeed(), Point(3, 0));
    EXPECT_TRUE(move->isMovingDestn());
    EXPECT_FLOAT_EQ(move->getDestnPoint().x, 950 - 380);
    EXPECT_FALSE(move->isFarTarget());
}

TEST_F(SpriteMoveTroopTest, AFlagBearerKeepsPaceWithItsTeamHead) {
    struct Case {
        float headBehindPlace;      // the head's place minus its x
        float minPixels, maxPixels; // in one second
        bool waiting;
    } cases[] = {
        {100, 0, 0, true},           // the head lags behind its place: wait
        {-50, 99.9f, 100.1f, false}, // a little ahead: walk
        {-300, 250, 300, false},     // far ahead: run to catch up
    };
    // In 60 frames a walk covers 100 pixels and a full run 300. The lower limit of 250 in the last
    // case leaves room for a stretch below full speed.
    for (const Case& c : cases) {
        StandInRole* head = role("soldier", 1500, 100, 1);
        head->sortie = Point(1500 + c.headBehindPlace, 100);
        m_team.head = head;
        StandInRole* bearer = role("bearer", 500, 100, 1);
        auto* move = dynamic_cast<CRVSpriteMoveFlagman*>(bearer->getMoveModule());
        ASSERT_NE(move, nullptr);
        move->setMoveStatus(1);
        frames(move, 60);
        const float moved = bearer->getPositionX() - 500;
        EXPECT_GE(moved, c.minPixels) << c.headBehindPlace;
        EXPECT_LE(moved, c.maxPixels) << c.headBehindPlace;
        // While it waits the bearer reports a walking speed and keeps the walk vector, though it
        // has not moved a pixel. Reading the speed alone therefore does not tell whether it moves.
        EXPECT_EQ(move->isWalkingSpeed(), c.waiting) << c.headBehindPlace;
        if (c.waiting) EXPECT_EQ(move->getMoveSpeed(), Point(1, 0));
        // The team keeps a plain pointer, so it is cleared before the head is reset and removed.
        m_team.head = nullptr;
        for (StandInRole* u : {head, bearer}) {
            u->reset();
            u->removeFromParent();
        }
    }
}

TEST_F(SpriteMoveTroopTest, OfTwoOverlappingArchersTheOneFacingAwayStepsApartAndTheOtherStands) {
    StandInRole* left = role("archer", 500, 100, 1);
    StandInRole* right = role("archer", 505, 100, 1);
    CRVSpriteMoveTroop* leftMove = troopOf(left);
    CRVSpriteMoveTroop* rightMove = troopOf(right);
    // Without a target both confront forwards (+1): away from the other
    // for the right one only.
    rightMove->setMoveStatus(4);
    EXPECT_TRUE(rightMove->isMovingDestn());
    EXPECT_NEAR(rightMove->getMoveSpeed().x, 0.3f, 1e-5f);
    EXPECT_GT(rightMove->getDestnPoint().x, left->getCollisionAABB(0).getMaxX());
    leftMove->setMoveStatus(4);
    EXPECT_FALSE(leftMove->isMovingDestn());
    EXPECT_EQ(leftMove->getMoveSpeed(), Point());
    EXPECT_EQ(left->getCurrentAction(), 2);
    // The right unit's centre has to pass 528, 23 pixels on from 505. At 0.3 tiles, 30 pixels, a
    // second that takes about 46 frames, well within the 120 allowed.
    for (int i = 0; i < 120 && rightMove->isMovingDestn(); ++i) {
        rightMove->update(kFrame);
    }
    EXPECT_FALSE(rightMove->isMovingDestn());
    // Apart: the band of 0.4 box widths around its centre clears the other.
    const engine::Rect box = right->getCollisionAABB(0);
    EXPECT_GT(box.getMidX() - 0.4f * box.size.width / 2, left->getCollisionAABB(0).getMaxX());
}

TEST_F(SpriteMoveTroopTest, AUnitFallsBackBehindATargetHeadThatIsFillingAGap) {
    StandInRole* unit = role("soldier", 900, 100, 1);
    StandInRole* head = role("soldier", 1000, 100, -1, false);
    head->sortie = Point(800, 100); // its place lies behind the unit
    head->fillGap = true;           // and it may not stop to wait
    m_team.targetHead = head;
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setCloseTarget(head, 1);
    move->setMoveStatus(2);
    // The fall back starts only because the head's place, 800, lies behind the unit at 900 while
    // the head is filling a gap.
    ASSERT_TRUE(move->isRegressing());
    EXPECT_EQ(move->getMoveStatus(), 2);
    EXPECT_EQ(move->getPendingConfrontDirection(), -1);
    // Behind the head's place by half its width and a whole own width,
    // and the arrival threshold.
    const float headWidth = head->getCollisionAABB(0).size.width;
    const float ownWidth = unit->getCollisionAABB(0).size.width;
    // With boxes 40 pixels wide this is 800 - (20 + 40) - 10 = 730, so the unit walks back 170
    // pixels.
    const float behind = 800 - (headWidth * 0.5f + ownWidth) - 10;
    EXPECT_FLOAT_EQ(move->getDestnPoint().x, behind);
    EXPECT_EQ(move->getMoveDirection(), -1);
    EXPECT_EQ(move->getVelocity(), Point()); // it eases in from standing
    for (int i = 0; i < 600 && move->isMovingDestn(); ++i)
        move->update(kFrame);
    EXPECT_FALSE(move->isRegressing());
    EXPECT_EQ(unit->getCurrentAction(), 2);
    EXPECT_NEAR(unit->getPositionX(), behind, 10);

    head->fillGap = false; // nothing to wait for: no fall back
    move->setMoveStatus(5);
    move->setMoveStatus(2);
    EXPECT_FALSE(move->isRegressing());
}

TEST_F(SpriteMoveTroopTest, AFillRunsBackToThePlaceAndEndsTheFill) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    m_team.setPosition(Point());
    unit->sortie = Point(300, 100);
    unit->fillGap = true;
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setMoveStatus(6);
    EXPECT_EQ(move->getMoveStatus(), 6);
    // A half run with the factor 0.7: 2.4 tiles a second, short of the full run of 3.
    EXPECT_NEAR(move->getMoveSpeed().x, 1 + 2 * 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(move->getEaseOutRange(), 0.4f);
    for (int i = 0; i < 600 && move->isMovingDestn(); ++i)
        move->update(kFrame);
    // The mover clears the flag through setFillGap on arrival. Nothing in the test does it, so a
    // flag left set would mean that the fill never ended.
    EXPECT_FALSE(unit->fillGap);
    EXPECT_EQ(unit->getCurrentAction(), 2);
    EXPECT_NEAR(unit->getPositionX(), 300, 10);
}

TEST_F(SpriteMoveTroopTest, PrepareRunsForwardAtTwoAndAHalfTiles) {
    StandInRole* unit = role("soldier", 500, 100, 1);
    CRVSpriteMoveTroop* move = troopOf(unit);
    move->setMoveStatus(7);
    // One second at 2.5 tiles takes the unit 250 pixels on, with neither a target nor a place to
    // reach.
    frames(move, 60);
    EXPECT_NEAR(unit->getPositionX(), 750, 0.1f);
}

TEST_F(SpriteMoveTroopTest, AMonsterInItsBandPausesClosingUntilItsEyeSeesNothing) {
    StandInRole* unit = role("monster", 500, 100, 1);
    // The enemy's near edge 1.5 tiles ahead of the monster's centre.
    StandInRole* enemy = role("soldier", 500 + 150 + 20.4f, 100, -1, false);
    auto* move = dynamic_cast<CRVSpriteMoveEvil*>(unit->getMoveModule());
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->isRemote());
    // The enemy's near edge is 150.4 pixels from the monster's centre, inside the band of 100 to
    // 200, so closing turns into a pause and the status drops back to 0.
    move->setMoveStatus(2);
    EXPECT_TRUE(move->isClosePaused());
    EXPECT_EQ(move->getMoveStatus(), 0);
    move->setMoveStatus(2); // still seeing it: the pause holds
    EXPECT_TRUE(move->isClosePaused());
    EXPECT_EQ(move->getMoveStatus(), 0);
    enemy->setPosition(Point(1500, 100)); // out of its sight from the next frame
    // The whole unit is updated here, since updating the mover alone would leave the eye with the
    // enemy it saw before.
    unit->update(kFrame);
    move->setMoveStatus(5);
    move->setMoveStatus(2);
    EXPECT_FALSE(move->isClosePaused());
    move->setMoveStatus(1); // a march ends a pause too
    EXPECT_EQ(move->getMoveStatus(), 1);
    EXPECT_EQ(move->getMoveSpeed(), Point()); // it eases in from standing
}

TEST_F(SpriteMoveTroopTest, ARusherFallsBackToItsAttackDistanceFromTheTarget) {
    ASSERT_EQ(
        CRVSpriteConfigManager::share()->load(R"({"g":{"reach":{"MaxAttackDistance":300,"HP":100}}})", 5, 2),
        1);
    // The distance to keep is 300 pixels. A target at 800 is exactly there and the unit stands. At
    // 700 it is 1 tile too near: half of the 2 tiles, so the speed is sqrt(1 - 0.5 * 0.5) = 0.87,
    // backwards. At 1100 it is 3 tiles too far, beyond the easing, and the unit walks at its full
    // 1.
    struct Case {
        float targetX;
        int moveDirection; // 0: it stands
        float speed;       // the walk eased on an ellipse of 2 tiles
    } cases[] = {{800, 0, 0}, {700, -1, std::sqrt(0.75f)}, {1100, 1, 1}};
    for (const Case& c : cases) {
        StandInRole* unit = role("rusher", 500, 100, 1);
        // Gives the unit its attack distance, so it comes before the status that uses it.
        unit->recoverFromServer("reach");
        StandInRole* target = role("soldier", c.targetX, 100, -1, false);
        CRVSpriteMoveTroop* move = troopOf(unit);
        ASSERT_TRUE(move->isRush());
        move->setCloseTarget(target, 1);
        move->setMoveStatus(4);
        if (c.moveDirection == 0) {
            EXPECT_EQ(unit->getCurrentAction(), 2) << c.targetX;
        } else {
            EXPECT_EQ(move->getMoveDirection(), c.moveDirection) << c.targetX;
            EXPECT_EQ(move->getMoveStatus(), 4) << c.targetX;
            EXPECT_EQ(move->getAppliedStatus(), 4) << c.targetX;
            EXPECT_NEAR(move->getMoveSpeed().x, c.speed, 1e-5f) << c.targetX;
        }
        for (StandInRole* u : {unit, target}) {
            u->reset();
            u->removeFromParent();
        }
    }
}

} // namespace
