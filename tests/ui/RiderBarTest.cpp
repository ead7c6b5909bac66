// The rider bar: its bounds, the throttled callbacks of a drag, the one
// callback of a resting finger, and moves by rate.
#include "UiFixture.h"

#include "src/ui/lua_RiderBar.h"

#include <vector>

namespace {

// The bar takes its callback as a plain function that can carry no state, so the reported rates
// are gathered in a global. The fixture's constructor empties it for each test.
std::vector<float> g_rates;
float record(float rate) {
    g_rates.push_back(rate);
    return rate;
}

engine::Node* box(float w, float h) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(w, h));
    return node;
}

class RiderBarTest : public UiFixture {
protected:
    RiderBarTest() { g_rates.clear(); }
    // The fixture owns the reference from new and gives it back here, before the UiFixture part is
    // torn down.
    ~RiderBarTest() override {
        if (riderBar) riderBar->release();
    }
    // A bar 200 wide at (0, 0) with a rider 20 wide at its start, berth
    // anchor 0.5.
    lua_RiderBar* make(float riderWidth = 20) {
        // A rider of another width is still placed at x = 10, which is the start position for the
        // default width of 20 only.
        engine::Node* rider = box(riderWidth, 20);
        rider->setPosition(engine::Point(10, 0));
        riderBar = new lua_RiderBar(rider, box(200, 20), false, record);
        Lunar<lua_RiderBar>::Register_noGc(L);
        Lunar<lua_RiderBar>::push(L, riderBar, false);
        lua_setglobal(L, "bar");
        run("bar:setBerthAnchor(0.5)");
        return riderBar;
    }
    // Begins a touch at height 10. The caller has to pass the same touch to moveTo and to
    // ccTouchEnded.
    engine::Touch* press(float x) {
        engine::Touch* touch = touchAt(x, 10);
        EXPECT_TRUE(riderBar->ccTouchBegan(touch, nullptr));
        return touch;
    }
    void moveTo(engine::Touch* touch, float x) {
        // The touch takes y from the top of a 320 high window, so 310 is the same height that
        // press gives to touchAt as 10.
        touch->setTouchInfo(touch->getID(), x, 320 - 10);
        riderBar->ccTouchMoved(touch, nullptr);
    }

    lua_RiderBar* riderBar = nullptr;
};

TEST_F(RiderBarTest, BoundsAndTheCallbackStepOfADrag) {
    make();
    ASSERT_TRUE(riderBar->endInit());
    // Half of the 20 wide rider is kept free at both ends: 0 + 10 and 200 - 10. That leaves a
    // range of 180, and the callback step is a tenth of it, 18.
    EXPECT_EQ(riderBar->getLowerBound(), engine::Point(10, 0));
    EXPECT_EQ(riderBar->getUpperBound(), engine::Point(190, 0));
    EXPECT_FLOAT_EQ(riderBar->getCallbackStep(), 18);
    engine::Touch* touch = press(20);
    moveTo(touch, 29); // 9 points: no callback
    EXPECT_TRUE(g_rates.empty());
    moveTo(touch, 38); // 18 points: one
    ASSERT_EQ(g_rates.size(), 1u);
    // The rider has moved 18 of 180 points, so the reported rate is 0.1.
    EXPECT_NEAR(g_rates[0], 18.0f / 180, 1e-5);
    // Lifting the finger reports once more, although the rider has not moved since the last
    // callback.
    riderBar->ccTouchEnded(touch, nullptr);
    EXPECT_EQ(g_rates.size(), 2u);
    // Past the upper bound the rider stops there.
    touch = press(38);
    moveTo(touch, 400);
    EXPECT_FLOAT_EQ(riderBar->getRider()->getPosition().x, 190);
    EXPECT_FLOAT_EQ(riderBar->getPosInRate(), 1);
    riderBar->ccTouchEnded(touch, nullptr);
}

TEST_F(RiderBarTest, ARestingFingerMakesOneCallback) {
    make();
    engine::Touch* touch = press(20);
    moveTo(touch, 60);
    // Counted after the move, whose 40 points exceed the step of 18, so just the callback of the
    // resting finger is measured.
    const std::size_t before = g_rates.size();
    for (int i = 0; i < 20; ++i)
        riderBar->update(1.0f / 60);
    EXPECT_EQ(g_rates.size(), before + 1);
    EXPECT_FALSE(riderBar->areCallbacksOpen());
    // A new move opens the callbacks again after the resting finger has closed them.
    moveTo(touch, 70);
    EXPECT_TRUE(riderBar->areCallbacksOpen());
    riderBar->ccTouchEnded(touch, nullptr);
}

TEST_F(RiderBarTest, MovesByRate) {
    make();
    // Rates above 1 are held at 1, so the rider stops at 190. A rate of 0.5 gives 10 + 0.5 * 180 =
    // 100.
    EXPECT_TRUE(riderBar->moveRiderByRate(1.5f));
    EXPECT_FLOAT_EQ(riderBar->getRider()->getPosition().x, 190);
    EXPECT_TRUE(riderBar->moveRiderByRate(0.5f));
    EXPECT_FLOAT_EQ(riderBar->getRider()->getPosition().x, 100);
    // Moves by rate do not report to the callback.
    EXPECT_TRUE(g_rates.empty());
    // With dragging off the move is refused. Had it been made, the rider would stand at 10 + 0.2 *
    // 180 = 46.
    run("bar:enableDrag(false) moved = tostring(bar:moveRiderByRate(0.2))");
    EXPECT_EQ(global("moved"), "false");
    EXPECT_FLOAT_EQ(riderBar->getRider()->getPosition().x, 100);
}

TEST_F(RiderBarTest, ABarNoLongerThanTheRidersMarginsHasNoRange) {
    // A 200 wide rider needs 100 at both ends of a 200 wide bar, so both bounds fall on x = 100
    // and the range is 0.
    make(200);
    ASSERT_TRUE(riderBar->endInit());
    EXPECT_EQ(riderBar->getLowerBound(), riderBar->getUpperBound());
    EXPECT_TRUE(riderBar->moveRiderByRate(0.7f));
    EXPECT_FLOAT_EQ(riderBar->getRider()->getPosition().x, 100);
    engine::Touch* touch = touchAt(150, 10);
    ASSERT_TRUE(riderBar->ccTouchBegan(touch, nullptr));
    moveTo(touch, 180);
    // A rate computed as distance over range would be 0 / 0 here, so the expected answer is a
    // plain 0.
    EXPECT_FLOAT_EQ(riderBar->getPosInRate(), 0);
    riderBar->ccTouchEnded(touch, nullptr);
}

} // namespace
