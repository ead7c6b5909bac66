// The control module: every kind through its start, its queueing behind a
// halt, its pre-emption and its end; the arbitration cases, the hit
// interval, the build-up gauges and the orders.
#include "StatusTestSupport.h"

#include "src/battle/units/CRVStateShip.h"
#include "src/battle/units/StatusValueData.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::test::StatusTest;

constexpr float kNever = -1;
constexpr float kFrame = 0.05f;

// What a kind does behind a current halt of level 0.
enum Behind { Refused, Parallel, Queued, TakesControl };

class ControlledTest : public StatusTest {};

// Every kind on an ordinary unit standing on its ground line, with the
// times of the debuff items (one second each, paralysing five), of the
// control item (a jump of 1 s with 0.2 s crouch and 0.2 s hang; a dodge
// of one tile at two tiles a second) and the Parts' fixed times.
TEST_F(ControlledTest, EveryKindStartsWaitsIsPreemptedAndEnds) {
    struct Row {
        int kind;
        int level;
        float time;
        bool current;   // holds the control once started
        float earliest; // still active just before
        float latest;   // gone just after; kNever: only a stop ends it
        Behind behindHalt;
    } rows[] = {
        {1, 0, -1, true, 1.0f, 1.0f, Queued},       {2, 0, -1, false, 1.0f, 1.0f, Parallel},
        {3, 0, -1, false, 1.0f, 1.0f, Parallel},    {4, 0, -1, false, 5.0f, 5.0f, Parallel},
        {5, 0, -1, true, 1.0f, 1.0f, Queued},       {6, 0, -1, true, 1.0f, 1.0f, Queued},
        {7, 0, -1, false, 1.0f, 1.0f, Parallel},    {8, 0, -1, true, 1.0f, 1.0f, Refused},
        {9, 0, -1, false, 1.0f, 1.0f, Parallel},    {10, 0, -1, false, 1.0f, 1.0f, Parallel},
        {11, 0, -1, true, 0.25f, 0.25f, Refused},   {12, 0, -1, true, 0.28f, 0.48f, Refused},
        {13, 0, -1, true, 0.9f, 1.1f, Refused},     {14, 1, -1, true, kNever, kNever, TakesControl},
        {15, 0, 1, true, 1.0f, 1.0f, Refused},      {16, 0, 1, true, 1.0f, 1.0f, Refused},
        {17, 0, -1, true, 1.5f, 1.7f, Refused},     {18, 0, -1, true, 1.3f, 1.5f, Refused},
        {19, 0, 1, true, 1.0f, 1.0f, Refused},      {20, 0, -1, true, 0.73f, 0.73f, Refused},
        {21, 0, -1, true, 0.42f, 0.42f, Parallel},  {22, 0, -1, false, 0, 0, Refused},
        {23, 0, -1, true, kNever, kNever, Refused},
    };
    float x = 200;
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        CRVStatusParam request;
        request.level = row.level;
        request.time = row.time;

        // Begin: alone on a unit.
        lua_CRVSpriteAI* unit = placeWithControl(x, 100);
        CRVSpriteControlled* ctl = control(unit);
        m_posted.clear();
        EXPECT_TRUE(ctl->statusControl(row.kind, &request));
        EXPECT_EQ(count("Notification_Status_Begin", row.kind), 1);
        EXPECT_EQ(count("Notification_Status_Succeed", row.kind), 1);
        const CRVStateShip* current = ctl->getCurrentControl();
        EXPECT_EQ(current && current->getKind() == row.kind, row.current);
        if (row.earliest > 0) {
            run(row.earliest - kFrame, kFrame / 5);
            EXPECT_TRUE(ctl->hasStatus(row.kind));
        }
        if (row.latest == kNever) {
            run(6);
            EXPECT_TRUE(ctl->hasStatus(row.kind));
            EXPECT_TRUE(ctl->stopStatus(row.kind, nullptr));
        } else {
            run(row.latest - std::max(row.earliest - kFrame, 0.0f) + kFrame, kFrame / 5);
            EXPECT_FALSE(ctl->hasStatus(row.kind));
        }
        EXPECT_EQ(count("Notification_Status_End", row.kind), 1);
        run(3); // what the kind itself asked for ends too
        EXPECT_TRUE(ctl->getActiveStatuses().empty());
        EXPECT_TRUE(ctl->getControlQueue().empty());
        EXPECT_TRUE(ctl->getSchedule().empty());
        EXPECT_EQ(ctl->getCurrentControl(), nullptr);
        EXPECT_FALSE(ctl->isControlActionRunning());

        // Behind a halt.
        lua_CRVSpriteAI* held = placeWithControl(x, 300);
        CRVSpriteControlled* hctl = control(held);
        ASSERT_TRUE(hctl->statusControl(23, nullptr));
        m_posted.clear();
        const bool accepted = hctl->statusControl(row.kind, &request);
        EXPECT_EQ(accepted, row.behindHalt != Refused);
        const bool queued =
            !hctl->getControlQueue().empty() && hctl->getControlQueue().back().status->getKind() == row.kind;
        EXPECT_EQ(queued, row.behindHalt == Queued);
        const int currentKind = hctl->getCurrentControl() ? hctl->getCurrentControl()->getKind() : 0;
        EXPECT_EQ(currentKind, row.behindHalt == TakesControl ? row.kind : 23);
        if (row.behindHalt == TakesControl) {
            EXPECT_EQ(hctl->getControlQueue().back().status->getKind(), 23);
        }
        if (row.behindHalt == Queued) {
            hctl->stopStatus(23, nullptr); // the waiting status resumes
            ASSERT_NE(hctl->getCurrentControl(), nullptr);
            EXPECT_EQ(hctl->getCurrentControl()->getKind(), row.kind);
        }
        run(7);
        hctl->stopMultiStatus(0xFFFFFFFEu);
        run(3);
        EXPECT_TRUE(hctl->getActiveStatuses().empty());
        EXPECT_TRUE(hctl->getControlQueue().empty());
        EXPECT_EQ(hctl->getCurrentControl(), nullptr);

        // Pre-empted by a halt.
        if (row.current) {
            lua_CRVSpriteAI* stopped = placeWithControl(x, 500);
            CRVSpriteControlled* sctl = control(stopped);
            ASSERT_TRUE(sctl->statusControl(row.kind, &request));
            m_posted.clear();
            const bool covers = row.kind != 23;
            EXPECT_EQ(sctl->statusControl(23, nullptr), covers);
            if (covers) {
                EXPECT_FALSE(sctl->hasStatus(row.kind));
                EXPECT_EQ(count("Notification_Status_End", row.kind), 1);
                EXPECT_EQ(sctl->getCurrentControl()->getKind(), 23);
            }
            run(7);
            sctl->stopAllStatus();
            run(3);
            EXPECT_EQ(count("Notification_Status_End", row.kind), 1); // ended once
            EXPECT_TRUE(sctl->getActiveStatuses().empty());
            EXPECT_EQ(sctl->getCurrentControl(), nullptr);
        }
        x += 150;
    }
}

} // namespace
