/*
 * Drives the touch classifier and the team node by direct calls, with no running game loop. For
 * gestures, a fixture gives the director a view of known width, and a recording subclass turns the
 * callbacks into a list of words that is compared with the expected one. For teams, a stub unit
 * with settable HP and flags stands in for map units, and a hook on the script engine collects
 * failed engine checks so that their messages can be compared too. The view and the hook are
 * global state, so both are taken back when their owner ends.
 */
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTouchFourDirection.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the gesture turned into.
class Recorder : public CRVTouchFourDirection {
public:
    void click(engine::Touch*, float) override { events.push_back("click"); }
    void dragLeft(engine::Touch*, int) override { events.push_back("left"); }
    void dragRight(engine::Touch*, int) override { events.push_back("right"); }
    void dragUp(engine::Touch*, int) override { events.push_back("up"); }
    void dragDown(engine::Touch*, int) override { events.push_back("down"); }
    // Answers for the gesture as a whole: with false, a long move yields no direction callback,
    // whatever its length.
    bool satisfyDragCondition() override { return drags; }
    std::vector<std::string> events;
    bool drags = true;
};

class TouchFourDirectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One percent of the width of 1000 gives the 10; the height of 500 would give 5, and the
        // cases below would then come out differently.
        m_view.setFrameSize(1000, 500); // the drag threshold is 10 view points
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
    }
    // The director outlives the fixture while m_view is a member of it, so the pointer has to be
    // cleared before the view is destroyed.
    void TearDown() override { engine::Director::sharedDirector()->setOpenGLView(nullptr); }

    // Down at (100, 100), one move by (dx, dy), up.
    std::vector<std::string> gesture(Recorder& r, float dx, float dy) {
        // The same touch object with the same id 1 goes through all three phases. The returned
        // list is a copy of everything the recorder has seen, so a recorder that is used twice
        // would also return its older events.
        engine::Touch touch;
        touch.setTouchInfo(1, 100, 100);
        EXPECT_TRUE(r.ccTouchBegan(&touch, nullptr));
        touch.setTouchInfo(1, 100 + dx, 100 + dy);
        r.ccTouchMoved(&touch, nullptr);
        r.ccTouchEnded(&touch, nullptr);
        return r.events;
    }

    engine::GLView m_view;
};

// The threshold is not taken per axis: (8, 8) has no axis above 10 but is about 11.3 long and
// counts as a drag. The comparison is strict, so exactly 10 stays a click. The axis is chosen
// afterwards: 9 against 8.9 goes right, while equal amounts go up or down.
TEST_F(TouchFourDirectionTest, MovesBeyondOnePercentOfTheFrameWidthAreDragsAlongTheLargerAxis) {
    struct Case {
        float dx, dy;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, 0, {"click"}},    {10, 0, {"click"}}, // exactly 1 %: not a drag
        {0, -10, {"click"}},  {10.5f, 0, {"right"}}, {-10.5f, 0, {"left"}},
        {0, -10.5f, {"up"}},                    // view y grows downwards: the finger moved up
        {0, 10.5f, {"down"}}, {8, 8, {"down"}}, // a diagonal is vertical
        {-8, -8, {"up"}},     {8, -8, {"up"}},       {9, 8.9f, {"right"}},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case keeps the events of one gesture out of the next comparison.
        Recorder r;
        EXPECT_EQ(gesture(r, c.dx, c.dy), c.events) << c.dx << ", " << c.dy;
    }
}

TEST_F(TouchFourDirectionTest, EveryMoveBeyondTheThresholdDragsAgainAndNoClickFollows) {
    Recorder r;
    engine::Touch touch;
    touch.setTouchInfo(1, 100, 100);
    ASSERT_TRUE(r.ccTouchBegan(&touch, nullptr));
    touch.setTouchInfo(1, 120, 100);
    r.ccTouchMoved(&touch, nullptr);
    // From the last point this is (-20, 30), from the start (0, 30); the vertical part is larger
    // either way, hence "down".
    touch.setTouchInfo(1, 100, 130);
    r.ccTouchMoved(&touch, nullptr);
    // A drag does not end the touch: it stays held until ccTouchEnded, but has lost its chance to
    // become a click, so the end adds no event.
    EXPECT_TRUE(r.isTouched());
    EXPECT_FALSE(r.isClickCandidate());
    r.ccTouchEnded(&touch, nullptr);
    EXPECT_EQ(r.events, (std::vector<std::string>{"right", "down"}));
}

TEST_F(TouchFourDirectionTest, WithoutTheDragConditionAMoveOnlyEndsTheClick) {
    Recorder r;
    r.drags = false;
    // A move of 20 is beyond the threshold of 10, so the click is dropped even though no drag
    // replaces it, and the list stays empty.
    EXPECT_TRUE(gesture(r, 20, 0).empty());
}

TEST_F(TouchFourDirectionTest, TheScriptTouchSwitchAndTeamsNeverClaimATouch) {
    Recorder r;
    r.setEnableLuaTouch(false);
    engine::Touch touch;
    touch.setTouchInfo(1, 100, 100);
    EXPECT_FALSE(r.ccTouchBegan(&touch, nullptr));
    // Declared before the team, the pool is destroyed after it, so objects autoreleased during the
    // team's life are still held while it is torn down.
    engine::ThreadAutoreleasePool pool;
    CRVGangUp team;
    EXPECT_FALSE(team.ccTouchBegan(&touch, nullptr));
    // The team's drags are reached by direct calls: its drag condition is
    // its active flag.
    EXPECT_FALSE(team.satisfyDragCondition());
    team.setActive(true);
    EXPECT_TRUE(team.satisfyDragCondition());
}

// --- the team node ---

struct Member : engine::Node, CRVMapUnit {
    // The stub is node and unit in one, so it returns itself as its node.
    engine::Node* getUnitNode() override { return this; }
    std::string getUnitName() const override { return "m"; }
    int getUnitType() const override { return 1; }
    int getZIndex() const override { return 0; }
    int getShowPriority() const override { return 0; }
    int getPriority() const override { return 0; }
    int getAttackDirection() const override { return 1; }
    bool isFaceToDirection(int) const override { return true; }
    void turnAround() override {}
    engine::Point getLaneRange() const override { return {}; }
    void setLaneRange(const engine::Point&) override {}
    float getLane() const override { return 0; }
    void setGroundY(float) override {}
    CRVMapUnit* getHostUnit() const override { return nullptr; }
    int getUnitHP() const override { return hp; }
    bool isUnitActive() const override { return active; }
    bool isUnitDetectable() const override { return detectable; }
    // Spans x from 10 to 40; the tail positions further down are these two edges.
    engine::Rect getUnitCollisionBox() const override { return engine::Rect(10, 0, 30, 50); }
    void setTeam(CRVGangUp* t) override { team = t; }
    CRVGangUp* getTeam() const override { return team; }
    void trashUnitNow() override { ++trashed; }
    // The defaults describe a valid target, so a test has to change just the one property it is
    // about.
    int hp = 10, trashed = 0;
    bool active = true, detectable = true;
    CRVGangUp* team = nullptr;
};

// Collects the messages of failed engine checks for as long as it lives, letting a test provoke a
// check and go on. The hook captures this object's address, so the object must stay where it was
// built, and the destructor must remove the hook before the address goes stale.
struct CheckCounter {
    CheckCounter() {
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                messages.push_back(message);
                return true;
            });
    }
    ~CheckCounter() { engine::ScriptEngineManager::sharedManager()->setAssertHook({}); }
    std::vector<std::string> messages;
};

TEST(CRVGangUpTeamTest, SlotsAreAnsweredForMembersOnlyAndNothingIsEnteredForOthers) {
    engine::ThreadAutoreleasePool pool;
    CRVGangUp team;
    Member a, stranger;
    team.getMembers().push_back(&a);
    team.setUnitPos(&a, engine::Point(3, 4));
    // Installed after the slot is set, so the list holds messages from the lookups alone. The
    // single entry expected below belongs to the stranger; the member's lookup raises none.
    CheckCounter checks;
    EXPECT_EQ(team.getUnitPos(&a), engine::Point(3, 4));
    EXPECT_EQ(team.getUnitPos(&stranger), engine::Point());
    EXPECT_EQ(checks.messages, (std::vector<std::string>{"getUnitPos ! "}));
    // A slot left behind by a member that has gone is not answered either.
    team.getMembers().clear();
    // The slot (3, 4) was set for this unit, yet membership decides: once it is off the list, the
    // answer is the zero point again.
    EXPECT_EQ(team.getUnitPos(&a), engine::Point());
    EXPECT_EQ(team.getFormationNum(), 0);
}

TEST(CRVGangUpTeamTest, TroopPriorityByArmyBaseType) {
    CheckCounter checks;
    // Pairs of base type and priority. Types 3 and 0 have no priority of their own: they yield 0
    // and fail the engine check, which accounts for the two messages expected below.
    const int expected[][2] = {{1, 5}, {2, 3}, {4, 1}, {3, 0}, {0, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(CRVGangUp::getTroopPriority(c[0]), c[1]) << c[0];
    EXPECT_EQ(checks.messages,
              (std::vector<std::string>(2, "getTroopPriority ! wrong sign for get troop priority")));
}

TEST(CRVGangUpTeamTest, TargetsMustBeAliveActiveAndDetectable) {
    Member m;
    EXPECT_TRUE(CRVGangUp::isTargetValid(&m));
    EXPECT_FALSE(CRVGangUp::isTargetValid(nullptr));
    m.hp = 0;
    EXPECT_FALSE(CRVGangUp::isTargetValid(&m));
    // Restores the HP before the next flag is cleared, so that each refusal has one cause. The
    // smallest positive HP is enough to count as alive.
    m.hp = 1;
    m.active = false;
    EXPECT_FALSE(CRVGangUp::isTargetValid(&m));
    m.active = true;
    m.detectable = false;
    EXPECT_FALSE(CRVGangUp::isTargetValid(&m));
}

TEST(CRVGangUpTeamTest, OnlyLivingUnitsAreTrashedOutOfTheirTeam) {
    engine::ThreadAutoreleasePool pool;
    CRVGangUp team;
    Member alive, dead;
    // The field is set directly, so the team itself has not been told of these units; trashing
    // works from the unit's side, through its setTeam and trashUnitNow.
    alive.team = dead.team = &team;
    dead.hp = 0;
    CRVGangUp::trashUnitSprite(&alive);
    CRVGangUp::trashUnitSprite(&dead);
    EXPECT_EQ(alive.team, nullptr);
    EXPECT_EQ(alive.trashed, 1);
    // A unit without HP is skipped completely: it keeps its team and is not trashed.
    EXPECT_EQ(dead.team, &team);
    EXPECT_EQ(dead.trashed, 0);
}

TEST(CRVGangUpTeamTest, RootTeamAndTailFollowTheArmy) {
    engine::ThreadAutoreleasePool pool;
    CRVGangUp army, corps;
    corps.setParentTeam(&army);
    EXPECT_EQ(corps.getRootTeam(), &army);
    // A team without a parent is its own root, so callers get a team back even at the top.
    EXPECT_EQ(army.getRootTeam(), &army);
    Member flagman;
    // Without a flagman there is no box to measure, and the tail is 0.
    EXPECT_EQ(army.getTailPos(), 0);
    army.setFlagman(&flagman);
    army.setSide(1);
    EXPECT_EQ(army.getTailPos(), 10); // facing right: the box's left edge
    army.setSide(-1);
    // With side -1 the tail is the right edge of the flagman's box, 10 + 30 = 40.
    EXPECT_EQ(army.getTailPos(), 40);
    EXPECT_EQ(army.getAnchorPoint(), engine::Point(0.5f, 0.5f));
}

} // namespace
