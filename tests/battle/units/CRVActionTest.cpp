// Action names, the variant series counter and the action-rate table.
#include "src/battle/units/CRVActionCount.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVActionRateConfig.h"

#include <gtest/gtest.h>

namespace {

// The ids run from 0 to 60, so 61 is the first one without a name. Each pair is looked up both
// ways, since the table keeps the two directions apart.
TEST(ActionEventTest, TheTableNamesTheSixtyOneActions) {
    ArmatureActionEvent* table = CRVActionEvent::share();
    ASSERT_EQ(table->size(), 61u);
    const std::pair<int, const char*> named[] = {{0, "Walk"},          {1, "Fight"},     {3, "Death"},
                                                 {4, "Born"},          {24, "Fight2"},   {25, "Fight3"},
                                                 {29, "Walk2"},        {43, "Dragon1"},  {50, "Ready_Normal"},
                                                 {56, "ScriptXiaGui"}, {60, "ScriptHit"}};
    for (const auto& [id, name] : named) {
        EXPECT_EQ(table->get(id), name);
        EXPECT_EQ(table->get(std::string(name)), id);
    }
    EXPECT_EQ(table->get(61), "");
    EXPECT_EQ(table->get(std::string("Nothing")), -1);
    // The pointer in table must not be used from here on. The next share() has to build a new
    // table, which the last purge frees again.
    CRVActionEvent::purge();
    EXPECT_NE(CRVActionEvent::share(), nullptr);
    CRVActionEvent::purge();
}

// Plays the action count returns, as a unit would: the change registers
// the series, the finish counts a loop.
int play(CRVActionCount& count, int base, int chosen, int index) {
    // valueControl may rewrite the index through its reference. Here it changes only this
    // function's copy, so callers can pass plain numbers.
    const int action = count.valueControl(base, chosen, index);
    count.changeSeriesAction(action);
    count.countRound(action);
    return action;
}

// The base loop at the start unlocks Fight2, which plays twice. The third request gets the base
// action 1 instead, and that loop in turn unlocks Fight3 (25).
TEST(ActionCountTest, AFightVariantNeedsOneBaseLoopFirstAndPlaysAtMostTwoLoops) {
    CRVActionCount count;
    EXPECT_EQ(play(count, 1, 1, 0), 1);
    EXPECT_EQ(play(count, 1, 24, 1), 24);
    EXPECT_EQ(play(count, 1, 24, 1), 24);
    EXPECT_EQ(play(count, 1, 24, 1), 1);  // two loops are the most
    EXPECT_EQ(play(count, 1, 25, 2), 25); // after the base's loop
    EXPECT_EQ(play(count, 1, 1, 0), 1);

    // A base that started but has not finished its loop keeps the series.
    CRVActionCount fresh;
    int index = 0;
    // Only the change is registered and no loop is counted, so the base is still in its first
    // loop. The request for 24 then gives 1, and the index goes back to 0 to match the action
    // really played.
    fresh.changeSeriesAction(fresh.valueControl(1, 1, index));
    index = 1;
    EXPECT_EQ(fresh.valueControl(1, 24, index), 1);
    EXPECT_EQ(index, 0);
}

TEST(ActionCountTest, ActionsWithoutLimitsPlayTheChosenVariantAndSeriesAreTracked) {
    CRVActionCount count;
    int index = 1;
    // Base 8 has no limits, so its variant 35 comes at once, without a base loop before it.
    EXPECT_EQ(count.valueControl(8, 35, index), 35);
    // Choosing an action starts no series. Until changeSeriesAction is called there is no current
    // action, hence -1.
    EXPECT_EQ(count.currentAction(index), -1);
    index = 0;
    const int action = count.valueControl(2, 2, index);
    count.changeSeriesAction(action);
    EXPECT_TRUE(count.isSameToCurrentSeries(2));
    EXPECT_EQ(count.currentAction(index), 2);
    EXPECT_EQ(index, 0);
    count.reset();
    EXPECT_FALSE(count.isSameToCurrentSeries(2));
}

// The rate table is shared by the whole program, so it is purged after each test; loaded groups
// and dynamic rates would otherwise reach the next one.
class ActionRateTest : public ::testing::Test {
protected:
    void TearDown() override { CRVActionRateConfig::purge(); }
};

TEST_F(ActionRateTest, WithoutATableEveryRateIsOne) {
    CRVActionRateConfig* rates = CRVActionRateConfig::share();
    EXPECT_FALSE(rates->load("map/no_such_action_rate.xml"));
    EXPECT_EQ(rates->getActionRate("soldier", "Walk", true), 1.0f);
    EXPECT_EQ(rates->getGlobalRate(), 1.0f);
    // Well-formed XML with another root element is refused as well.
    EXPECT_FALSE(rates->loadText("<other/>", "empty"));
}

// A rate is looked up in the unit's own group, then in "Public", and is 1 if neither has it. The
// global rate is multiplied in only when asked for. The archer has no group: Fight gives 0.75 * 2
// = 1.5 and Death gives 1 * 2 = 2. Two groups of one name are merged, and for a repeated action
// the first entry counts.
TEST_F(ActionRateTest, GroupsFallBackToPublicAndTheGlobalRateMultiplies) {
    CRVActionRateConfig* rates = CRVActionRateConfig::share();
    ASSERT_TRUE(rates->loadText(R"(<action_rate>
        <group><name>Base</name><GlobalRate>2</GlobalRate></group>
        <group><name>Public</name><Walk>0.5</Walk><Fight>0.75</Fight></group>
        <group><name>soldier</name><Fight>1.5</Fight><Fight>9</Fight></group>
        <group><name>soldier</name><Run>3</Run></group>
    </action_rate>)",
                                "rates"));
    struct Case {
        const char* group;
        const char* action;
        bool global;
        float rate;
    } cases[] = {
        {"soldier", "Fight", false, 1.5f},                                  // the first entry stays
        {"soldier", "Fight", true, 3.0f},  {"soldier", "Run", false, 3.0f}, // merged group
        {"soldier", "Walk", false, 0.5f},                                   // from "Public"
        {"archer", "Fight", true, 1.5f},   {"archer", "Death", true, 2.0f}, // the global rate alone
        {"archer", "Death", false, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rates->getActionRate(c.group, c.action, c.global), c.rate) << c.group << " " << c.action;
}

// A group holds one dynamic pair at a time. Setting Fight drops the Walk rate of 4, so Walk is
// back at 1. Resetting under the name Walk then removes the Fight pair, because the group alone
// decides what is removed.
TEST_F(ActionRateTest, ADynamicPairReplacesTheGroupsEarlierPair) {
    CRVActionRateConfig* rates = CRVActionRateConfig::share();
    rates->setActionRateDynamic("soldier", "Walk", 4);
    EXPECT_EQ(rates->getActionRate("soldier", "Walk", false), 4.0f);
    rates->setActionRateDynamic("soldier", "Fight", 2);
    EXPECT_EQ(rates->getActionRate("soldier", "Walk", false), 1.0f);
    EXPECT_EQ(rates->getActionRate("soldier", "Fight", false), 2.0f);
    rates->resetActionRateDynamic("soldier", "Walk"); // whatever its action
    EXPECT_EQ(rates->getActionRate("soldier", "Fight", false), 1.0f);
}

} // namespace
