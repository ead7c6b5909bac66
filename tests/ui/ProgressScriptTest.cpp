// Script progress timers: the six type names and codes, the nine-slice
// clip, the countdown clock and the two progress actions.
#include "ControlsFixture.h"

#include "engine/base/Assert.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"

#include <string>
#include <vector>

using engine::Point;
using engine::ProgressTimer;
using engine::Size;

namespace {

// Tests of the progress timers, driven partly from native code and partly from scripts. The
// helpers hand out autoreleased timers with no parent, so a test that clears the pool must retain
// what it still needs.
class ProgressScriptTest : public ControlsFixture {
protected:
    // A timer over a 40 x 20 picture.
    lua_ProgressTimer* timer() {
        auto* t = new lua_ProgressTimer();
        t->autorelease();
        t->initWithSprite(engine::Sprite::createWithTexture(blankTexture(40, 20)));
        return t;
    }
    // A timer in nine-slice mode, 100 x 20, its lower left at (50, 60).
    lua_ProgressTimer* nineSliceTimer() {
        lua_ProgressTimer* t = timer();
        t->setContentSize(Size(100, 20));
        t->setAnchorPoint(Point(0, 0));
        t->setPosition(Point(50, 60));
        // The mode is switched on before the slices are handed over, and the size is set earlier
        // still: the 24 x 24 slices take on the timer's 100 x 20.
        t->setIsUse9Sprite(true);
        auto* slices = engine::NineSliceSprite::create();
        slices->initWithTexture(blankTexture(24, 24), engine::Rect(0, 0, 24, 24), false, engine::Rect());
        t->initWithScale9Sprite(slices);
        return t;
    }
};

TEST_F(ProgressScriptTest, TypeNamesSetKindMidpointRateReverseAndCode) {
    // For the bars the midpoint is the end from which the bar grows and the rate names the axis
    // that changes: "rl" has midpoint x = 1 and rate (1, 0), so it grows from the right along x.
    struct Case {
        const char* name;
        ProgressTimer::Type kind;
        Point midpoint, rate;
        bool reverse;
        int code;
    };
    // The reverse flag is on only for "ccw"; the name also records its code.
    const Case cases[] = {
        {"ccw", ProgressTimer::kTypeRadial, {0.5f, 0.5f}, {1, 1}, true, 0},
        {"cw", ProgressTimer::kTypeRadial, {0.5f, 0.5f}, {1, 1}, false, 1},
        {"lr", ProgressTimer::kTypeBar, {0, 0}, {1, 0}, false, 2},
        {"rl", ProgressTimer::kTypeBar, {1, 0}, {1, 0}, false, 3},
        {"bt", ProgressTimer::kTypeBar, {0, 0}, {0, 1}, false, 4},
        {"tb", ProgressTimer::kTypeBar, {0, 1}, {0, 1}, false, 5},
    };
    for (const Case& c : cases) {
        lua_ProgressTimer* t = timer();
        t->setType(std::string("ccw")); // reverse on, to see each name clear it
        t->setType(std::string(c.name));
        EXPECT_EQ(t->getType(), c.kind) << c.name;
        EXPECT_EQ(t->getMidpoint(), c.midpoint) << c.name;
        EXPECT_EQ(t->getBarChangeRate(), c.rate) << c.name;
        EXPECT_EQ(t->isReverseDirection(), c.reverse) << c.name;
        EXPECT_EQ(t->getTypeCode(), c.code) << c.name;
        // A copy takes the kind of the code: the same kind.
        auto* copy = static_cast<lua_ProgressTimer*>(t->copy());
        EXPECT_EQ(copy->getType(), c.kind) << c.name;
        EXPECT_EQ(copy->getMidpoint(), c.midpoint) << c.name;
        // copy() leaves the reference with the caller, so each round gives its copy back.
        copy->release();
    }
    // An unknown name makes a bar and keeps the code.
    lua_ProgressTimer* t = timer();
    // Sets code 1 first, so that the kept code can be told from a default. Afterwards the kind is
    // a bar while the code still says 1: the two can disagree after an unknown name.
    t->setType(std::string("cw"));
    t->setType(std::string("diagonal"));
    EXPECT_EQ(t->getType(), ProgressTimer::kTypeBar);
    EXPECT_EQ(t->getTypeCode(), 1);
}

TEST_F(ProgressScriptTest, TypeCodesKeepTheReverseFlagExceptCCWAndOtherCodesAreOnlyStored) {
    lua_ProgressTimer* t = timer();
    t->setType(0);
    EXPECT_TRUE(t->isReverseDirection());
    // Code 1 makes the same radial kind as "cw" but leaves the reverse flag that code 0 switched
    // on, whereas the name clears it.
    t->setType(1);
    EXPECT_EQ(t->getType(), ProgressTimer::kTypeRadial);
    EXPECT_TRUE(t->isReverseDirection());
    t->setType(5);
    EXPECT_EQ(t->getMidpoint(), Point(0, 1));
    EXPECT_TRUE(t->isReverseDirection());
    // Code 9 has no kind of its own: the number is stored, and the midpoint (0, 1) set by code 5
    // stays.
    t->setType(9);
    EXPECT_EQ(t->getTypeCode(), 9);
    EXPECT_EQ(t->getMidpoint(), Point(0, 1));
}

TEST_F(ProgressScriptTest, NineSliceModeClipsByTheCodeAndIgnoresTypeNames) {
    struct Case {
        int code;
        float percent;
        engine::Rect clip; // world points
    };
    // The timer covers x 50 to 150 and y 60 to 80. Code 3 at 37 percent keeps the right end, from
    // 150 - 37 = 113; code 5 at 25 percent keeps the top, from 80 - 5 = 75. A share of 150 counts
    // as 100, and -3 as 0, which leaves a clip of no width.
    const Case cases[] = {
        {2, 37, {50, 60, 37, 20}}, {3, 37, {113, 60, 37, 20}},  {4, 25, {50, 60, 100, 5}},
        {5, 25, {50, 75, 100, 5}}, {2, 150, {50, 60, 100, 20}}, {2, -3, {50, 60, 0, 20}},
    };
    for (const Case& c : cases) {
        lua_ProgressTimer* t = nineSliceTimer();
        t->setType(c.code);
        t->setPercentage(c.percent);
        const std::string what = std::to_string(c.code) + " at " + std::to_string(c.percent);
        EXPECT_NEAR(t->getClipOrigin().x, c.clip.origin.x, 1e-3) << what;
        EXPECT_NEAR(t->getClipOrigin().y, c.clip.origin.y, 1e-3) << what;
        EXPECT_NEAR(t->getClipFar().x, c.clip.getMaxX(), 1e-3) << what;
        EXPECT_NEAR(t->getClipFar().y, c.clip.getMaxY(), 1e-3) << what;
    }
    // A radial code is reported and keeps the last rectangle.
    std::vector<std::string> reports;
    // The hook writes into a local vector by reference, so it has to be taken off again before the
    // test ends.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&](const char* m, const char*, const char*, int) {
            reports.emplace_back(m);
            return true;
        });
    lua_ProgressTimer* t = nineSliceTimer();
    // Under the starting code 2, 50 percent puts the far edge at 50 + 50 = 100. The radial code
    // and the later 80 percent leave it there instead of moving it to 130, and just one report
    // comes from the two calls.
    t->setPercentage(50);
    t->setType(0);
    t->setPercentage(80);
    EXPECT_EQ(reports, std::vector<std::string>({"Use9Sprite can't suppor this mode!"}));
    EXPECT_NEAR(t->getClipFar().x, 100, 1e-3);
    engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    // Type names change nothing in nine-slice mode.
    lua_ProgressTimer* bar = nineSliceTimer();
    bar->setType(std::string("tb"));
    // 2 is the code this timer started with; outside nine-slice mode "tb" would have set 5.
    EXPECT_EQ(bar->getTypeCode(), 2);
    // The nine-slice follows the timer's size.
    EXPECT_EQ(bar->getScale9Sprite()->getContentSize(), Size(100, 20));
    EXPECT_FALSE(timer()->initWithScale9SpriteBySpriteFrameName("anything"));
}

TEST_F(ProgressScriptTest, ACopyOfANineSliceTimerHasOneNineSliceAndTheOtherChildren) {
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(blankTexture(24, 24), engine::Rect(0, 0, 24, 24));
    engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "bar.png");
    lua_ProgressTimer* t = nineSliceTimer();
    // The helper has already given the timer one nine-slice, so this call replaces it. A leftover
    // would show up in the child count of the copy.
    ASSERT_TRUE(t->initWithScale9SpriteBySpriteFrameName("bar.png"));
    t->setType(3);
    t->setPercentage(40);
    auto* mark = new lua_Sprite();
    mark->autorelease();
    t->addChild(mark, 2, 55);
    auto* copy = static_cast<lua_ProgressTimer*>(t->copy());
    copy->autorelease();
    EXPECT_TRUE(copy->getIsUse9Sprite());
    // One nine-slice and the mark. If the copy cloned the nine-slice along with the children and
    // then made its own as well, there would be three.
    EXPECT_EQ(copy->getChildrenCount(), 2u);
    ASSERT_NE(copy->getScale9Sprite(), nullptr);
    EXPECT_NE(copy->getScale9Sprite(), t->getScale9Sprite());
    EXPECT_EQ(copy->getScale9Sprite()->getContentSize(), Size(100, 20));
    EXPECT_NE(copy->getChildByTag(55), nullptr);
    EXPECT_EQ(copy->getTypeCode(), 3);
    EXPECT_EQ(copy->getPercentage(), 40);
    // The frame cache is shared by the whole process, so "bar.png" is removed before another test
    // could find it.
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
}

TEST_F(ProgressScriptTest, ScriptConstructorsAutoreleaseAndTakeATypeName) {
    // The picture of q does not exist, yet the timer is still made and takes its type name.
    run("p = ProgressTimer() q = ProgressTimer('missing/file.png', 'bt') c = ProgressWithClock()");
    std::vector<lua_ProgressTimer*> made;
    for (const char* name : {"p", "q", "c"}) {
        made.push_back(object<lua_ProgressTimer>(name));
        ASSERT_NE(made.back(), nullptr) << name;
        // The extra reference keeps the timers alive through the clearing of the pool. A count of
        // 1 afterwards means that the constructor's own reference was in the pool; otherwise it
        // would be 2.
        made.back()->retain();
    }
    EXPECT_EQ(made[1]->getTypeCode(), lua_ProgressTimer::kBT);
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    for (lua_ProgressTimer* t : made) {
        EXPECT_EQ(t->retainCount(), 1u) << "autoreleased";
        // This was the last reference, so the script globals now point at destroyed timers. The
        // next script assigns p anew before it uses it.
        t->release();
    }
    run("p = ProgressTimer() p:setPercentage(42) v = p:getPercentage()");
    EXPECT_EQ(global("v"), "42");
    // The percentage must be a number.
    EXPECT_NE(luaL_dostring(L, "ProgressTimer():setPercentage('x')"), 0);
    // The failed script leaves its error message on the stack.
    lua_pop(L, 1);
}

TEST_F(ProgressScriptTest, ProgressActionsFromScripts) {
    // The constructed actions keep their construction reference: the
    // script releases them; create hands out autoreleased ones.
    run("t = ProgressTimer() t:setPercentage(20)"
        "local p, q = ProgressTo(), ProgressFromTo()"
        "a = p:create(2, 60) b = q:create(2, 90, 10) p:release() q:release()");
    auto* t = object<lua_ProgressTimer>("t");
    auto* to = object<lua_ProgressTo>("a");
    auto* fromTo = object<lua_ProgressFromTo>("b");
    ASSERT_TRUE(t && to && fromTo);
    to->startWithTarget(t);
    // The first step marks the start of the action, and time counts from the next. One second of
    // two is then half the way from 20 to 60, which is 40.
    to->step(0);
    to->step(1);
    EXPECT_NEAR(t->getPercentage(), 40, 1e-3);
    // The timer stands at 40 by now, but this action brings its own start: halfway from 90 to 10
    // is 50.
    fromTo->startWithTarget(t);
    fromTo->step(0);
    fromTo->step(1);
    EXPECT_NEAR(t->getPercentage(), 50, 1e-3);
    // A copy is a script action too.
    run("c = a:copy()");
    EXPECT_NE(object<lua_ProgressTo>("c"), nullptr);
    run("p = ProgressTo() q = ProgressFromTo()");
    // The first call has text where the duration belongs and the second lacks the final
    // percentage; both must raise a Lua error and not fall back to a default.
    for (const char* bad : {"p:create('x', 1)", "q:initWithDuration(1, 2)"}) {
        EXPECT_NE(luaL_dostring(L, bad), 0) << bad;
        lua_pop(L, 1);
    }
    run("p:release() q:release()");
}

// The clock counts the seconds of the director's scheduler.
class ClockTest : public ProgressScriptTest {
protected:
    lua_ProgressWithClock* clock() {
        auto* c = new lua_ProgressWithClock();
        c->autorelease();
        c->initWithSprite(engine::Sprite::createWithTexture(blankTexture(40, 20)));
        // The clock has no parent to enter it, so the helper does so itself; without that its
        // scheduled counting would stay paused.
        c->onEnter();
        return c;
    }
    // Moves the one shared scheduler, so the time reaches whichever clocks are still counting, not
    // just the one a test is looking at.
    static void tick(float seconds) { engine::Director::sharedDirector()->getScheduler()->update(seconds); }
};

TEST_F(ClockTest, ShowsTheTwoLargestUnitsAndFillsWithTheElapsedShare) {
    struct Case {
        int total, left;
        const char* text;
        float percent;
    };
    // In the first row 90001 seconds are left, a day, an hour and a second, and the second is not
    // shown. The share is what has elapsed: (200000 - 90001) / 200000 is 54.9995 percent. Below
    // one minute the minutes stay as "0m". With a total of 0 the share is 0 while time is left and
    // 100 once none is.
    const Case cases[] = {
        {200000, 86400 + 3600 + 1, "1d1h", 54.9995f},
        {7200, 3601, "1h0m", 49.9861f},
        {100, 59, "0m59s", 41},
        {100, 25, "0m25s", 75},
        // A clock without a length does not divide by it.
        {0, 30, "0m30s", 0},
        {0, 0, "0m0s", 100},
    };
    for (const Case& c : cases) {
        lua_ProgressWithClock* w = clock();
        w->setClock("d", "h", "m", "s", c.total, c.left, "");
        EXPECT_EQ(w->getClockString(), c.text) << c.total << "/" << c.left;
        EXPECT_NEAR(w->getPercentage(), c.percent, 1e-3) << c.total << "/" << c.left;
        // Takes the clock off the shared scheduler before the next round makes another.
        w->onExit();
    }
}

TEST_F(ClockTest, TheTextChildShowsTheTimeLeft) {
    // The label is added with tag 1 and starts out empty, so the text read later must come from
    // the clock.
    run("c = ProgressWithClock() text = LabelTTF('', 'Helvetica', 20) c:addChild(text, 0, 1)");
    auto* c = object<lua_ProgressWithClock>("c");
    ASSERT_NE(c, nullptr);
    // 65 seconds are 1 minute and 5 seconds. The unit names are joined on as given, with their own
    // spaces, and the label is filled by this call itself, without waiting for a tick.
    c->setClock(" d", " h", " m", " s", 100, 65, "");
    run("shown = text:getString()");
    EXPECT_EQ(global("shown"), "1 m5 s");
    c->stopClock();
}

TEST_F(ClockTest, AtZeroItFillsAndCallsBackOnce) {
    run("calls = 0 function done() calls = calls + 1 end");
    lua_ProgressWithClock* w = clock();
    w->setClock("d", "h", "m", "s", 10, 2, "done");
    tick(1.0f);
    EXPECT_EQ(w->getLeftSeconds(), 1);
    EXPECT_EQ(global("calls"), "0");
    tick(1.0f);
    EXPECT_EQ(w->getClockString(), "0m0s");
    EXPECT_EQ(w->getPercentage(), 100);
    EXPECT_EQ(global("calls"), "1");
    // Two more ticks after zero: the clock must have stopped counting, or the callback would come
    // again.
    tick(1.0f);
    tick(1.0f);
    EXPECT_EQ(global("calls"), "1");
    // A callback object's method wins over the global.
    run("obj = { calls = 0 } function obj:done() self.calls = self.calls + 1 end");
    lua_ProgressWithClock* m = clock();
    // The clock was made natively, so it is pushed into Lua and named there, for the script to
    // give it a callback object.
    m->pushMeToLua(L);
    lua_setglobal(L, "clockNode");
    run("clockNode:setCallbackLuaObject(obj)");
    // "done" now exists both as a global function and as a method of obj. The method is called
    // with obj as self, and the global count stays at 1.
    m->setClock("d", "h", "m", "s", 10, 1, "done");
    tick(1.0f);
    run("objCalls = obj.calls");
    EXPECT_EQ(global("objCalls"), "1");
    EXPECT_EQ(global("calls"), "1");
    // stopClock clears the time left without a callback.
    lua_ProgressWithClock* s = clock();
    s->setClock("d", "h", "m", "s", 10, 5, "done");
    s->stopClock();
    // Time goes on after the stop: the remaining time stays 0 and the callback is not made up for
    // later.
    tick(1.0f);
    EXPECT_EQ(s->getLeftSeconds(), 0);
    EXPECT_EQ(global("calls"), "1");
}

} // namespace
