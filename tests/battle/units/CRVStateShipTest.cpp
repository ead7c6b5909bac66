// Status kinds and status objects: the kinds and their priorities, the
// arbitration answers of each kind, requests and the timer step.
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVStateShipKinds.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using engine::RefPtr;

// An unknown kind gives null, which is handed on for the caller to check. The request is a local
// variable; that works because setParam keeps its own copy. The source defaults to null and the
// level and origin to 0.
RefPtr<CRVStateShip> make(int kind, int level = 0, int origin = 0, lua_CRVSpriteAI* src = nullptr) {
    RefPtr<CRVStateShip> status(CRVStateShip::create(kind));
    if (!status) return status;
    CRVStatusParam param;
    param.kind = kind;
    param.level = level;
    param.origin = origin;
    param.src = src;
    status->setParam(&param);
    return status;
}

// Gives each test an autorelease pool, so statuses can be created without a running engine loop.
class StateShipTest : public ::testing::Test {
protected:
    // The RefPtrs of the test body are gone by now, so clearing the pool drops the references it
    // still holds.
    void TearDown() override { m_pool.clear(); }
    engine::AutoreleasePool m_pool;
};

// Kinds run from 1 to 23 without a gap, and every one must map to its own class. A new kind needs
// a row here and a new upper bound in the loop at the end.
TEST_F(StateShipTest, EveryKindHasItsClassAndPriority) {
    struct Row {
        int kind;
        const char* className;
        int priority;
        // Every row has at least one of these two set; kinds 1, 5, 6 and 21 have both.
        bool numeric;
        bool control;
    } rows[] = {
        {1, "CRVStateShipComa", 4, true, true},         {2, "CRVStateShipBurn", 0, true, false},
        {3, "CRVStateShipFreezing", 0, true, false},    {4, "CRVStateShipParalysing", 0, true, false},
        {5, "CRVStateShipSleep", 6, true, true},        {6, "CRVStateShipTerror", 2, true, true},
        {7, "CRVStateShipPoisoning", 0, true, false},   {8, "CRVStateShipDisorder", 0, false, true},
        {9, "CRVStateShipSlow", 0, true, false},        {10, "CRVStateShipSilence", 0, true, false},
        {11, "CRVStateShipImpact", 2, false, true},     {12, "CRVStateShipRepel", 2, false, true},
        {13, "CRVStateShipJacked", 2, false, true},     {14, "CRVStateShipInjured", 1, false, true},
        {15, "CRVStateShipSilp", 3, false, true},       {16, "CRVStateShipWind", 3, false, true},
        {17, "CRVStateShipJump", 2, false, true},       {18, "CRVStateShipEvade", 2, false, true},
        {19, "CRVStateShipImmobilize", 5, false, true}, {20, "CRVStateShipUpthrow", 2, false, true},
        {21, "CRVStateShipBlock", 1, true, true},       {22, "CRVStateShipFall", 7, false, true},
        {23, "CRVStateShipHalt", 8, false, true},
    };
    for (const Row& row : rows) {
        // Injured of level 1 may take the control without an interval.
        RefPtr<CRVStateShip> status = make(row.kind, 1);
        ASSERT_TRUE(status) << row.kind;
        EXPECT_EQ(status->getKind(), row.kind);
        EXPECT_EQ(status->getPriority(), row.priority) << row.className;
        // typeid names depend on the compiler and may carry extra characters, as in
        // "16CRVStateShipComa", so the class name is only searched for within them.
        EXPECT_NE(std::string(typeid(*status).name()).find(row.className), std::string::npos)
            << row.className;
        EXPECT_TRUE(status->isRunning());
        EXPECT_EQ(status->enableNumeric(nullptr), row.numeric) << row.className;
        EXPECT_EQ(status->enableControl(nullptr), row.control) << row.className;
    }
    // 0 and 24 are the direct neighbours of the valid range; the other two lie further out.
    for (int kind : {0, 24, -1, 100})
        EXPECT_FALSE(CRVStateShip::create(kind)) << kind;
}

// Columns: CoverWaking, CoverAttackAction, Wake, Death, Queue, Overlay,
// ControlBoss, HitRecover, AskForWaiting, AskForNoWait; level 0, origin 0,
// no controller.
TEST_F(StateShipTest, FixedAnswersFollowTheKindTable) {
    // Three kinds have several rows because their answers vary. Kind 14 at level 1 gains both
    // cover answers and loses Wake, and at level -1 it loses only Wake. Kind 19 asks for no wait
    // with origin 3 but not with 4. Kind 23 at level 1 no longer allows Death.
    struct Row {
        int kind;
        int level;
        int origin;
        bool answers[10];
    } rows[] = {
        {1, 0, 0, {1, 1, 0, 1, 1, 1, 1, 1, 0, 1}},  {2, 0, 0, {0, 1, 1, 1, 0, 1, 1, 0, 0, 0}},
        {3, 0, 0, {0, 1, 1, 1, 0, 1, 1, 0, 0, 0}},  {4, 0, 0, {0, 1, 1, 1, 0, 1, 1, 0, 0, 0}},
        {5, 0, 0, {0, 1, 0, 1, 1, 1, 1, 1, 1, 0}},  {6, 0, 0, {0, 1, 0, 1, 1, 1, 0, 1, 1, 0}},
        {7, 0, 0, {0, 1, 1, 1, 0, 1, 1, 0, 0, 0}},  {8, 0, 0, {0, 1, 1, 1, 0, 1, 0, 0, 0, 0}},
        {9, 0, 0, {0, 1, 1, 1, 0, 1, 1, 0, 0, 0}},  {10, 0, 0, {0, 1, 0, 1, 0, 1, 1, 0, 0, 0}},
        {11, 0, 0, {0, 1, 1, 1, 0, 0, 1, 1, 0, 0}}, {12, 0, 0, {0, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
        {13, 0, 0, {0, 1, 0, 1, 0, 0, 1, 1, 1, 0}}, {14, 0, 0, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0}},
        {14, 1, 0, {1, 1, 0, 1, 0, 0, 1, 1, 0, 0}}, {14, -1, 0, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0}},
        {15, 0, 0, {0, 1, 1, 1, 0, 0, 1, 0, 0, 0}}, {16, 0, 0, {0, 1, 1, 1, 0, 0, 1, 0, 0, 0}},
        {17, 0, 0, {0, 1, 0, 1, 0, 0, 1, 1, 1, 0}}, {18, 0, 0, {0, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
        {19, 0, 0, {1, 1, 0, 1, 0, 1, 1, 1, 0, 0}}, {19, 0, 3, {1, 1, 0, 1, 0, 1, 1, 1, 0, 1}},
        {19, 0, 4, {1, 1, 0, 1, 0, 1, 1, 1, 0, 0}}, {20, 0, 0, {0, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
        {21, 0, 0, {0, 1, 1, 1, 0, 1, 1, 1, 0, 0}}, {22, 0, 0, {1, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
        {23, 0, 0, {1, 1, 0, 1, 0, 0, 1, 1, 0, 0}}, {23, 1, 0, {1, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
    };
    // These names, the calls in got and the answers in the rows share one order, so a column added
    // to one must be added at the same place in all three.
    const char* names[] = {"CoverWaking", "CoverAttackAction", "Wake",       "Death",         "Queue",
                           "Overlay",     "ControlBoss",       "HitRecover", "AskForWaiting", "AskForNoWait"};
    for (const Row& row : rows) {
        RefPtr<CRVStateShip> s = make(row.kind, row.level, row.origin);
        const bool got[10] = {s->isEnableCoverWaking(), s->isEnableCoverAttackAction(),
                              s->isEnableWake(),        s->isEnableDeath(),
                              s->isEnableQueue(),       s->isEnableOverlay(),
                              s->isEnableControlBoss(), s->isHitRecover(),
                              s->isAskForWaiting(),     s->isAskForNoWait()};
        // EXPECT lets the loop go on, so one run reports every wrong answer with its kind, level,
        // origin and column.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(got[i], row.answers[i]) << "kind " << row.kind << " level " << row.level << " origin "
                                              << row.origin << ": " << names[i];
    }
}

// Cover and Prior of a new status against the unit's current control.
TEST_F(StateShipTest, CoverAndPriorFollowTheRules) {
    // The RefPtr adds its own reference to the one from new; the releases below give up the latter
    // and leave the RefPtr as sole owner.
    RefPtr<lua_CRVSpriteAI> unitA(new lua_CRVSpriteAI()), unitB(new lua_CRVSpriteAI());
    unitA->release();
    unitB->release();
    lua_CRVSpriteAI* const a = unitA.get();
    lua_CRVSpriteAI* const b = unitB.get();
    // Cover and Prior are separate answers: kind 12 against 1 is not allowed to cover but goes
    // before it. Nor do the priorities alone decide: kind 15 has priority 3 and kind 14 only 1,
    // yet 15 does not cover 14. The last three fields have defaults, so only rows that depend on
    // them give values.
    struct Row {
        int kind;
        int current; // 0: none
        bool cover;
        bool prior;
        // Matters for kind 14 against 23: it goes before a level 0 status but not before one of
        // level -1.
        int currentLevel = 0;
        // Also used with kind 14 against 23: the same source on both sides, or none on either,
        // lets it go first, while a against b does not.
        lua_CRVSpriteAI* currentSrc = nullptr;
        lua_CRVSpriteAI* src = nullptr;
    } rows[] = {
        {2, 0, true, false},
        {2, 8, false, false},
        {11, 14, true, false},
        {11, 6, false, false},
        {1, 6, true, false},
        {1, 1, true, false},
        {1, 12, false, false},
        {1, 17, false, false},
        {1, 5, false, false},
        {5, 1, true, false},
        {5, 20, false, false},
        {5, 5, true, false},
        {6, 6, true, false},
        {6, 14, true, false},
        {6, 11, false, false},
        {21, 21, true, false},
        {21, 2, true, false},
        {12, 1, false, true},
        {12, 6, false, false},
        {20, 1, false, true},
        {15, 0, true, false},
        {15, 6, true, false},
        {15, 18, true, false},
        {15, 14, false, false},
        {16, 14, true, false},
        {16, 15, false, false},
        {19, 0, true, true},
        {19, 14, true, true},
        {19, 6, false, true},
        {19, 13, false, false},
        {19, 22, false, false},
        {22, 0, false, true},
        {22, 12, false, true},
        {22, 23, false, false},
        {23, 22, true, false},
        {14, 0, false, false},
        {14, 23, false, true},
        {14, 23, false, false, -1},
        {14, 23, false, true, 0, a, a},
        {14, 23, false, false, 0, a, b},
        {14, 22, false, false},
    };
    for (const Row& row : rows) {
        // The new status has level 0 and origin 0 in every row; only the current one varies in
        // level.
        RefPtr<CRVStateShip> s = make(row.kind, 0, 0, row.src);
        RefPtr<CRVStateShip> current =
            row.current ? make(row.current, row.currentLevel, 0, row.currentSrc) : nullptr;
        EXPECT_EQ(s->isEnableCover(current.get()), row.cover) << row.kind << " over " << row.current;
        EXPECT_EQ(s->isEnablePrior(current.get()), row.prior) << row.kind << " before " << row.current;
        // This answer ignores the new status: nothing runs beside a current status of kind 5, and
        // everything else, including no current status, allows it.
        EXPECT_EQ(s->isEnableParallel(current.get()), row.current != 5)
            << row.kind << " beside " << row.current;
    }
}

// First checks the request alone, then a status that holds one. Most values in full differ from
// the defaults, so a field that was not copied would show.
TEST_F(StateShipTest, RequestsCopyEveryFieldAndStatusesFallBackToTheDefaults) {
    RefPtr<lua_CRVSpriteAI> source(new lua_CRVSpriteAI());
    source->release();
    CRVStatusParam next;
    CRVStatusParam full;
    full.kind = 4;
    full.origin = 3;
    full.src = source.get();
    full.time = 2.5f;
    full.timeBonus = 0.5f;
    full.level = 2;
    // The follow-up request is copied as a pointer, so the copy refers to the same object and next
    // has to outlive both.
    full.next = &next;
    full.overlay = true;
    full.riseIcon = false;
    CRVStatusParam copy;
    copy.initWithOther(&full);
    EXPECT_EQ(copy.kind, 4);
    EXPECT_EQ(copy.origin, 3);
    EXPECT_EQ(copy.src, full.src);
    EXPECT_FLOAT_EQ(copy.time, 2.5f);
    EXPECT_FLOAT_EQ(copy.timeBonus, 0.5f);
    EXPECT_EQ(copy.level, 2);
    EXPECT_EQ(copy.next, &next);
    EXPECT_TRUE(copy.overlay);
    EXPECT_FALSE(copy.riseIcon);
    // Assigning a request to itself must not reset its fields before reading them.
    copy = copy;
    EXPECT_EQ(copy.level, 2);
    // A null source puts the defaults back, such as time -1 and a rising icon, rather than keeping
    // the old values.
    copy.initWithOther(nullptr);
    EXPECT_EQ(copy.kind, 0);
    EXPECT_FLOAT_EQ(copy.time, -1.0f);
    EXPECT_TRUE(copy.riseIcon);
    EXPECT_EQ(copy.next, nullptr);

    // Created without a request, so the getters have to answer with defaults instead of reading
    // through a null pointer.
    RefPtr<CRVStateShip> bare(CRVStateShip::create(9));
    EXPECT_EQ(bare->getLevel(), 0);
    EXPECT_FLOAT_EQ(bare->getTime(), -1.0f);
    EXPECT_EQ(bare->getSrc(), nullptr);
    EXPECT_TRUE(bare->isRiseIcon());
    bare->setParam(&full);
    EXPECT_EQ(bare->getLevel(), 2);
    EXPECT_NE(bare->getParam(), &full); // its own copy
    // Here the source is the status's own copy. It must still be readable while it is being
    // replaced, or the level of 2 would be lost.
    bare->setParam(bare->getParam());
    EXPECT_EQ(bare->getLevel(), 2);
    // Null removes the request altogether, and getParam shows that.
    bare->setParam(nullptr);
    EXPECT_EQ(bare->getParam(), nullptr);
}

// The delayed stop fires in the first step whose accumulated time exceeds
// the delay; a second stop runs the end routine no more.
TEST_F(StateShipTest, DelayedStopFiresOnceAfterItsTimeIsExceeded) {
    RefPtr<CRVSpriteControlled> controller(new CRVSpriteControlled());
    controller->release();
    RefPtr<CRVStateShip> status = make(2);
    // Without a controller there is no schedule to join, so the call leaves no timer behind.
    status->scheduleOnce(&CRVStateShip::stopByTimer, 0.5f); // no controller: nothing
    EXPECT_FALSE(status->hasTimers());
    // A stop with a delay does not end the status at once; it enters it in the controller's
    // schedule and sets a timer.
    status->stop(controller.get(), 0.5f);
    ASSERT_EQ(controller->getSchedule().size(), 1u);
    // Five steps add up to the delay without exceeding it, so the status keeps running. The next
    // step brings the sum to 0.51 and ends it.
    for (int i = 0; i < 5; ++i)
        status->update(0.1f); // exactly 0.5
    EXPECT_TRUE(status->isRunning());
    status->update(0.01f);
    EXPECT_FALSE(status->isRunning());
    status->stop();
    // A delayed stop on a status that has already ended sets no new timer.
    status->stop(controller.get(), 0.1f);
    EXPECT_FALSE(status->hasTimers());
    // The entry stays in the schedule after the timer has fired, until an update finds no timers
    // left.
    status->update(0.1f); // no timer left: leaves the schedule
    EXPECT_TRUE(controller->getSchedule().empty());
}

} // namespace
