/*
 * Checks the view between host and engine: it fits a design resolution to a frame, stores a
 * scissor box and passes host touches and keys to the director's dispatchers. Touches arrive as
 * ids with frame positions; the view keeps the active ids, converts the positions through its
 * viewport and scale, and the dispatcher hands them to delegates. The fixture attaches the view to
 * the shared director, which the tests reach for its window size and dispatchers.
 */
#include "engine/director/GLView.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/KeypadDelegate.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDelegate.h"
#include "engine/director/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

class GLViewTest : public ::testing::Test {
protected:
    GLViewTest() {
        view.setFrameSize(1280, 720);
        view.setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
        Director::sharedDirector()->setOpenGLView(&view);
    }
    ~GLViewTest() override {
        // This body runs before the view member is destroyed, so the director is purged while the
        // view it was given still exists.
        Director::sharedDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    GLView view;
};

TEST_F(GLViewTest, FixedHeightScalesByHeightAndWidensTheDesign) {
    struct Case {
        float w, h;
        Size design;
        float scale;
    };
    // The height sets the scale and the width follows, rounded up: 2560 / (1080 / 768) = 1820.44
    // becomes 1821. At 1024 by 768 the scale is 1 and the design narrows to 1024.
    const Case cases[] = {
        {1280, 720, Size(1366, 768), 720.0f / 768},
        {1024, 768, Size(1024, 768), 1.0f},
        {2560, 1080, Size(std::ceil(2560 / (1080.0f / 768)), 768), 1080.0f / 768},
    };
    for (const Case& c : cases) {
        view.setFrameSize(c.w, c.h);
        view.setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
        EXPECT_EQ(view.getDesignResolutionSize(), c.design) << c.w;
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
        // The director takes its window size from the attached view, so a new fit must show there
        // too.
        EXPECT_EQ(Director::sharedDirector()->getWinSize(), c.design);
        EXPECT_EQ(view.getVisibleOrigin(), PointZero);
    }
}

TEST_F(GLViewTest, ScissorBoxIsStoredInPoints) {
    view.setScissorEnabled(true);
    view.setScissorInPoints(1, 2, 30, 40);
    EXPECT_TRUE(view.isScissorEnabled());
    EXPECT_EQ(view.getScissorRect(), Rect(1, 2, 30, 40));
}

class TouchLog : public TouchDelegate {
public:
    // Returning true claims the touch, so that its later phases are sent here as well.
    bool ccTouchBegan(Touch* t, Event*) override {
        record(t);
        return true;
    }
    void ccTouchMoved(Touch* t, Event*) override { record(t); }
    void ccTouchEnded(Touch* t, Event*) override {
        record(t);
        ended++;
    }
    void ccTouchCancelled(Touch* t, Event*) override {
        record(t);
        cancelled++;
    }
    // Positions are copied out during the callback, so the checks do not depend on the Touch
    // staying alive or unchanged afterwards.
    void record(Touch* t) {
        views.push_back(t->getLocationInView());
        starts.push_back(t->getStartLocationInView());
        previous.push_back(t->getPreviousLocationInView());
        gl.push_back(t->getLocation());
    }
    std::vector<Point> views, starts, previous, gl;
    int ended = 0, cancelled = 0;
};

TEST_F(GLViewTest, HostTouchesReachTheDispatcherInViewPoints) {
    TouchLog log;
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(&log, 0, true);
    // View points per frame pixel, the inverse of the view's scale. The design covers 1366 *
    // 0.9375 = 1280.625 pixels, 0.625 more than the frame, so the viewport starts slightly left of
    // it and the origin has to be subtracted before scaling.
    const float s = 768.0f / 720;
    // The widened design overhangs the frame by a fraction of a pixel, centred.
    const Point o = view.getViewPortRect().origin;
    const int ids[] = {7};
    const float x0[] = {150}, y0[] = {300};
    const float x1[] = {300}, y1[] = {600};
    view.handleTouchesBegin(1, ids, x0, y0);
    view.handleTouchesBegin(1, ids, x0, y0); // a known id does not begin again
    EXPECT_EQ(view.getActiveTouchCount(), 1u);
    view.handleTouchesMove(1, ids, x1, y1);
    view.handleTouchesEnd(1, ids, x1, y1);
    EXPECT_EQ(view.getActiveTouchCount(), 0u);
    // Began, moved and ended make one record each; the repeated begin added none.
    ASSERT_EQ(log.views.size(), 3u);
    EXPECT_FLOAT_EQ(log.views[0].x, (150 - o.x) * s);
    EXPECT_FLOAT_EQ(log.views[0].y, (300 - o.y) * s);
    EXPECT_FLOAT_EQ(log.views[2].x, (300 - o.x) * s);
    // The start position stays at the first contact through to the end, while the previous
    // position trails by one phase.
    EXPECT_EQ(log.starts[2], log.views[0]);
    EXPECT_EQ(log.previous[1], log.views[0]);
    // The GL position counts y from the bottom of the 768 point design.
    EXPECT_FLOAT_EQ(log.gl[0].y, 768 - (300 - o.y) * s);
    EXPECT_EQ(log.ended, 1);
    view.handleTouchesMove(1, ids, x1, y1); // unknown now: ignored
    EXPECT_EQ(log.views.size(), 3u);
    // The log is a local, so the dispatcher must let go of it before the test returns.
    Director::sharedDirector()->getTouchDispatcher()->removeDelegate(&log);
    PoolManager::sharedPoolManager()->getCurPool()->clear();
}

TEST_F(GLViewTest, CancelledTouchesLeaveTheActiveSet) {
    TouchLog log;
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(&log, 0, true);
    const int ids[] = {1, 2};
    const float xs[] = {10, 20}, ys[] = {10, 20};
    view.handleTouchesBegin(2, ids, xs, ys);
    view.handleTouchesCancel(2, ids, xs, ys);
    // Both touches come in one host call, but the delegate is called once for each of them.
    EXPECT_EQ(log.cancelled, 2);
    EXPECT_EQ(view.getActiveTouchCount(), 0u);
    Director::sharedDirector()->getTouchDispatcher()->removeDelegate(&log);
    PoolManager::sharedPoolManager()->getCurPool()->clear();
}

// Counts its key calls; the hook runs inside the back callback, so a test can change the delegate
// list in the middle of a dispatch.
class Keys : public KeypadDelegate {
public:
    void onKeyBack() override {
        ++back;
        if (onBack) onBack();
    }
    void onKeyMenu() override { ++menu; }
    int back = 0, menu = 0;
    std::function<void()> onBack;
};

TEST_F(GLViewTest, KeysReachTheKeypadDelegates) {
    Keys a, b;
    KeypadDispatcher* keypad = Director::sharedDirector()->getKeypadDispatcher();
    // Without a delegate the key counts as not handled.
    EXPECT_FALSE(view.handleKey(kKeyCodeBack));
    keypad->addDelegate(&a);
    keypad->addDelegate(&a);
    keypad->addDelegate(&b);
    // Adding a twice registered it once.
    EXPECT_EQ(keypad->getDelegateCount(), 2u);
    EXPECT_TRUE(view.handleKey(kKeyCodeBack));
    EXPECT_TRUE(view.handleKey(kKeyCodeMenu));
    // A code other than back and menu is not handled, even with delegates present.
    EXPECT_FALSE(view.handleKey(66));
    EXPECT_EQ(a.back, 1);
    EXPECT_EQ(b.back, 1);
    EXPECT_EQ(a.menu, 1);
    // Removing during a dispatch: the removed delegate is not called.
    a.onBack = [&] { keypad->removeDelegate(&b); };
    // a was added first, so b is still waiting for its turn when a removes it.
    view.handleKey(kKeyCodeBack);
    EXPECT_EQ(b.back, 1);
    EXPECT_FALSE(keypad->isRegistered(&b));
    // The delegates are locals, while the dispatcher lives until the fixture purges the director.
    keypad->removeAllDelegates();
}

} // namespace
