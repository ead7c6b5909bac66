// The scroll layer: filing children along the axis, script indices, drags
// with their inertia and spring-back, berthing, and the inertia recorder,
// driven by touches on the virtual clock.
#include "UiFixture.h"

#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/Clock.h"
#include "engine/director/Scheduler.h"
#include "engine/ui/ScrollView.h"
#include "src/ui/lua_ScrollLayer.h"
#include "src/ui/ui_parentIsScrolling.h"

#include <cmath>
#include <vector>

namespace {

class ScrollLayerTest : public UiFixture {
protected:
    ScrollLayerTest() {
        engine::Clock::setCurrent(&clock);
        Lunar<lua_ScrollLayer>::Register_noGc(L);
        Lunar<lua_ScrollChildLayer>::Register_noGc(L);
    }
    ~ScrollLayerTest() override {
        for (lua_ScrollLayer* layer : layers) {
            layer->onExit();
            layer->release();
        }
        engine::Clock::setCurrent(nullptr);
    }
    // A running horizontal layer of 200 x 100 at (0, 0) (its anchor at its
    // lower left, so that its touch box is there too) with children 100
    // wide at the given x positions.
    lua_ScrollLayer* list(const std::vector<float>& xs, bool autoBerth = false, bool vertical = false) {
        auto* layer = new lua_ScrollLayer(vertical, true, autoBerth, false);
        layer->init();
        layer->setContentSize(engine::Size(200, 100));
        layer->setAnchorPoint(engine::Point(0, 0));
        for (float x : xs)
            layer->addChild(child(x, vertical));
        layer->onEnter();
        layers.push_back(layer);
        return layer;
    }
    static engine::Node* child(float at, bool vertical = false) {
        auto* node = engine::Node::create();
        node->setContentSize(vertical ? engine::Size(100, 100) : engine::Size(100, 100));
        node->setPosition(vertical ? engine::Point(0, at) : engine::Point(at, 0));
        return node;
    }
    static std::vector<float> order(lua_ScrollLayer* layer) {
        std::vector<float> xs;
        for (engine::Node* node : layer->getChildArray())
            xs.push_back(node->getPosition().x);
        return xs;
    }
    // Frames of 1/60 s on the virtual clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(1.0 / 60);
            engine::Director::sharedDirector()->getScheduler()->update(1.0f / 60);
        }
    }
    // A drag from x0 by dx in steps, one frame apart, then the release.
    void drag(float x0, float dx, int steps) {
        engine::Touch* touch = touchAt(x0, 50);
        send(touch, engine::kTouchBegan);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch->setTouchInfo(1, x0 + dx * i / steps, 320 - 50);
            send(touch, engine::kTouchMoved);
        }
        send(touch, engine::kTouchEnded);
    }
    static float x(lua_ScrollLayer* layer) { return layer->getContentLayer()->getPosition().x; }

    engine::ManualClock clock{100};
    std::vector<lua_ScrollLayer*> layers;
};

TEST_F(ScrollLayerTest, ChildrenAreFiledByPositionAlongTheAxis) {
    lua_ScrollLayer* layer = list({0, 10, 20, 30});
    layer->addChild(child(15));
    EXPECT_EQ(order(layer), (std::vector<float>{0, 10, 15, 20, 30}));
    // Within a point of another child it is still filed, after it.
    layer->addChild(child(20.5f));
    layer->addChild(child(-5));
    EXPECT_EQ(order(layer), (std::vector<float>{-5, 0, 10, 15, 20, 20.5f, 30}));
    EXPECT_EQ(layer->getContentLayer()->getChildrenCount(), 7u);
}

TEST_F(ScrollLayerTest, RemoveChildByIndexAndOppositeIndices) {
    lua_ScrollLayer* layer = list({0, 100, 200});
    Lunar<lua_ScrollLayer>::push(L, layer, false);
    lua_setglobal(L, "list");
    run("left = list:removeChildByIndex(2)");
    EXPECT_EQ(global("left"), "2");
    EXPECT_EQ(order(layer), (std::vector<float>{0, 200}));
    run("list:removeChildByIndex(-1)");
    EXPECT_EQ(order(layer), (std::vector<float>{0}));
    EXPECT_EQ(layer->getContentLayer()->getChildrenCount(), 1u);

    lua_ScrollLayer* other = list({0, 100, 200, 300});
    other->setVerticalDirection(false);
    Lunar<lua_ScrollLayer>::push(L, other, false);
    lua_setglobal(L, "other");
    run("other:setOpposite(true)");
    EXPECT_EQ(other->idByAspect(1), 4);
    EXPECT_EQ(other->idByAspect(-1), 1);
    // Past either end the index stays on the list.
    EXPECT_EQ(other->idByAspect(9), 1);
    EXPECT_EQ(other->idByAspect(0), 4);
}

TEST_F(ScrollLayerTest, TheRecorderFlingsFromItsLastSamples) {
    qelUiScrollOpr opr;
    opr.setScrollType(1);
    // Samples 200 ms apart: only the last one counts, no fling.
    opr.tagStart(engine::Point(0, 0), 0);
    opr.tagPush(engine::Point(30, 0), 200);
    opr.tagPush(engine::Point(60, 0), 400);
    EXPECT_EQ(opr.samples().size(), 1u);
    EXPECT_EQ(opr.tagEnd(1000, 1000), nullptr);
    // Close samples: (5 + 15) x 10 = 200 points.
    opr.tagStart(engine::Point(0, 0), 0);
    opr.tagPush(engine::Point(5, 0), 16);
    opr.tagPush(engine::Point(15, 0), 32);
    EXPECT_FLOAT_EQ(opr.flingDistance(1000, 1000), 200);
    EXPECT_FLOAT_EQ(opr.flingDistance(50, 1000), 50);
    EXPECT_EQ(opr.getScrollOprDirection(), 2);
    // A small drag: 10 x (1 + 1) is no fling.
    opr.tagStart(engine::Point(0, 0), 0);
    opr.tagPush(engine::Point(1, 0), 16);
    EXPECT_FLOAT_EQ(opr.flingDistance(1000, 1000), 0);
    struct Case {
        float distance, seconds;
    } cases[] = {{600, 2}, {40, 0.5f}, {120, 1}, {-300, 2}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qelUiScrollOpr::disNeedTime(c.distance, 0.5f, 2), c.seconds) << c.distance;
    auto* back = dynamic_cast<engine::FiniteTimeAction*>(qelUiScrollOpr::createOutRangeAction(100, 1, 1));
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->getDuration(), 100.0f / 120, 1e-5);
    auto* capped = dynamic_cast<engine::FiniteTimeAction*>(qelUiScrollOpr::createOutRangeAction(300, 1, 1));
    EXPECT_FLOAT_EQ(capped->getDuration(), 1);
    EXPECT_EQ(qelUiScrollOpr::createOutRangeAction(0, 1, 1), nullptr);
}

TEST_F(ScrollLayerTest, AFreeListDraggedPastItsHeadSpringsBack) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    layer->setIsElastic(true);
    drag(50, 100, 10); // right: the head comes away from the start
    EXPECT_GT(x(layer), 90);
    EXPECT_EQ(layer->getScrollState(), lua_ScrollLayer::kSliding);
    EXPECT_TRUE(layer->qelGetIsScrolling());
    // Back from 100 points and more within the 1 s cap of the spring-back.
    frames(64);
    EXPECT_FLOAT_EQ(x(layer), 0);
    EXPECT_TRUE(layer->isScrollStop());
}

TEST_F(ScrollLayerTest, ATapStartsNothingAndAShortListRefusesTouches) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    tap(50, 50);
    EXPECT_TRUE(layer->isScrollStop());
    EXPECT_FLOAT_EQ(x(layer), 0);
    lua_ScrollLayer* shortList = list({0});
    engine::Touch* touch = touchAt(50, 50, 3);
    EXPECT_FALSE(shortList->ccTouchBegan(touch, nullptr));
}

TEST_F(ScrollLayerTest, ASecondFingerCannotTakeOverTheDrag) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    engine::Touch* first = touchAt(150, 50, 1);
    engine::Touch* second = touchAt(100, 50, 2);
    EXPECT_TRUE(layer->ccTouchBegan(first, nullptr));
    EXPECT_FALSE(layer->ccTouchBegan(second, nullptr));
    second->setTouchInfo(2, 10, 320 - 50);
    layer->ccTouchMoved(second, nullptr);
    EXPECT_FLOAT_EQ(x(layer), 0);
    first->setTouchInfo(1, 120, 320 - 50);
    layer->ccTouchMoved(first, nullptr);
    EXPECT_FLOAT_EQ(x(layer), -30);
    layer->ccTouchEnded(first, nullptr);
}

TEST_F(ScrollLayerTest, BerthModeSnapsToTheNearerChild) {
    // Berth point at the layer's middle (100); child i's middle at 50 + 100 (i - 1).
    struct Case {
        float drag;
        int index;
        float x;
    } cases[] = {{-40, 1, 50}, {-60, 2, -50}};
    for (const Case& c : cases) {
        lua_ScrollLayer* layer = list({0, 100, 200, 300}, true);
        layer->endInit();
        layer->resetContentLayerPos(50);
        // Slow: each step one point, the release well after the last.
        engine::Touch* touch = touchAt(150, 50);
        layer->ccTouchBegan(touch, nullptr);
        const int steps = static_cast<int>(std::fabs(c.drag));
        for (int i = 1; i <= steps; ++i) {
            touch->setTouchInfo(1, 150 - static_cast<float>(i), 320 - 50);
            layer->ccTouchMoved(touch, nullptr);
        }
        layer->ccTouchEnded(touch, nullptr);
        EXPECT_EQ(layer->getScrollState(), lua_ScrollLayer::kBerthNext) << c.drag;
        frames(10); // 0.13 s and the frame the move starts in
        EXPECT_TRUE(layer->isScrollStop()) << c.drag;
        EXPECT_EQ(layer->getCurrentIndex(), c.index) << c.drag;
        EXPECT_NEAR(x(layer), c.x, 0.01f) << c.drag;
        layer->onExit();
    }
}

TEST_F(ScrollLayerTest, DuringADragTheChildrenNearTheBerthPointGrow) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300}, true);
    Lunar<lua_ScrollLayer>::push(L, layer, false);
    lua_setglobal(L, "list");
    run("list:setBerthScale(1.2, 1)");
    // Centred children keep their middles where they are as they scale.
    for (engine::Node* node : layer->getChildArray()) {
        node->setAnchorPoint(engine::Point(0.5f, 0.5f));
        node->setPosition(node->getPosition() + engine::Point(50, 50));
    }
    layer->endInit();
    layer->resetContentLayerPos(50); // child 1's middle on the berth point
    engine::Touch* touch = touchAt(150, 50);
    ASSERT_TRUE(layer->ccTouchBegan(touch, nullptr));
    // Half way to the next child: both at 1.1 (the scales follow the
    // content's place before each move, so the last place is repeated).
    for (int i : {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 50}) {
        touch->setTouchInfo(1, 150 - static_cast<float>(i), 320 - 50);
        layer->ccTouchMoved(touch, nullptr);
    }
    EXPECT_NEAR(layer->getChildArray()[0]->getScaleX(), 1.1f, 1e-4);
    EXPECT_NEAR(layer->getChildArray()[1]->getScaleX(), 1.1f, 1e-4);
    for (int i : {60, 80, 100, 100}) {
        touch->setTouchInfo(1, 150 - static_cast<float>(i), 320 - 50);
        layer->ccTouchMoved(touch, nullptr);
    }
    EXPECT_NEAR(layer->getChildArray()[1]->getScaleX(), 1.2f, 1e-4);
    EXPECT_NEAR(layer->getChildArray()[0]->getScaleX(), 1.0f, 1e-4);
    layer->ccTouchEnded(touch, nullptr);
}

TEST_F(ScrollLayerTest, RefreshWithMoreHiddenChildrenThanChildrenStaysOnTheList) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    layer->refreshChildren(9, false);
    EXPECT_EQ(layer->getChildArraySize(false), 0);
    EXPECT_FALSE(layer->isEnableScroll());
    layer->refreshChildren(1, false);
    EXPECT_EQ(layer->getChildArraySize(false), 3);
    EXPECT_FLOAT_EQ(layer->getTailEdge(), 300 + layer->getMarginSpace());
}

TEST_F(ScrollLayerTest, AButtonInsideGetsOnlyTheTouchesTheLayerShows) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    run("began = 0 function onTouchBegin_btn() began = began + 1 return true end");
    auto* button = new lua_Sprite();
    button->autorelease();
    button->setAnchorPoint(engine::Point(0, 0));
    button->setContentSize(engine::Size(100, 100));
    button->setPosition(engine::Point(150, 0)); // half of it beyond the layer's 200 points
    button->setLuaTouchNameString("btn");
    layer->addChild(button);
    EXPECT_TRUE(button->isInScrollLayer());
    // As a frame's visit stamps them: the button is drawn after the list.
    auto stamp = [&] {
        layer->setVisitIndex(1);
        button->setVisitIndex(2);
    };
    stamp();
    tap(175, 50);
    EXPECT_EQ(global("began"), "1");
    s_now += 1000;
    stamp();
    tap(225, 50); // on the button, outside the layer
    EXPECT_EQ(global("began"), "1");
}

TEST_F(ScrollLayerTest, ProgrammaticMovesAndCallbacks) {
    lua_ScrollLayer* layer = list({0, 100, 200, 300}, true);
    Lunar<lua_ScrollLayer>::push(L, layer, false);
    lua_setglobal(L, "list");
    run(R"(
        settled = {}
        function onSettled(index) settled[#settled + 1] = index end
        list:setLuaCallback("onSettled")
        list:endInit()
        list:resetContentLayerPos(50)
        list:ImmediateMoveTo(4, true)
    )");
    EXPECT_EQ(layer->getScrollState(), lua_ScrollLayer::kImmediate);
    frames(26); // 3 x 0.13 s and the starting frame
    EXPECT_TRUE(layer->isScrollStop());
    run("first = settled[1]");
    EXPECT_EQ(global("first"), "4");
    run("n = list:getBerthNumber()");
    EXPECT_EQ(global("n"), "4");
    // A move kind the table does not have gives no move.
    EXPECT_EQ(layer->CustomMoveTo(7, 0, 1, true), nullptr);
    EXPECT_TRUE(layer->isScrollStop());
}

TEST_F(ScrollLayerTest, TheScriptsAskWhetherANodesListIsScrolling) {
    lua_register(L, "qelUtil_parentIsScrollingByCheckTableView", qelUtil_parentIsScrollingByCheckTableView);
    lua_register(L, "qelUtil_parentIsScrollingByCheckScrollLayer",
                 qelUtil_parentIsScrollingByCheckScrollLayer);
    lua_register(L, "qelUtil_parentIsScrolling", qelUtil_parentIsScrolling);
    lua_ScrollLayer* layer = list({0, 100, 200, 300});
    auto* button = new lua_Sprite();
    button->autorelease();
    layer->getChildArray()[1]->addChild(button);
    Lunar<lua_Sprite>::push(L, button, false);
    lua_setglobal(L, "button");
    auto ask = [this](const char* what) {
        run((std::string("answer = tostring(") + what + "(button))").c_str());
        return global("answer");
    };
    EXPECT_EQ(ask("qelUtil_parentIsScrollingByCheckScrollLayer"), "false");
    engine::Touch* touch = touchAt(150, 50);
    send(touch, engine::kTouchBegan);
    touch->setTouchInfo(1, 140, 320 - 50);
    send(touch, engine::kTouchMoved);
    EXPECT_EQ(ask("qelUtil_parentIsScrollingByCheckScrollLayer"), "true");
    EXPECT_EQ(ask("qelUtil_parentIsScrolling"), "true");
    EXPECT_EQ(ask("qelUtil_parentIsScrollingByCheckTableView"), "false");
    send(touch, engine::kTouchEnded);
    run("answer = tostring(qelUtil_parentIsScrolling(42))");
    EXPECT_EQ(global("answer"), "false");

    // Inside a scroll view that glides.
    engine::ScrollView* view = engine::ScrollView::create(engine::Size(100, 100));
    view->setContentSize(engine::Size(100, 1000));
    view->setPosition(engine::Point(300, 100)); // beside the list
    view->onEnter();
    auto* row = new lua_Sprite();
    row->autorelease();
    view->getContainer()->addChild(row);
    Lunar<lua_Sprite>::push(L, row, false);
    lua_setglobal(L, "button");
    engine::Touch* finger = touchAt(350, 150, 2);
    send(finger, engine::kTouchBegan);
    finger->setTouchInfo(2, 350, 320 - 180);
    send(finger, engine::kTouchMoved);
    EXPECT_EQ(ask("qelUtil_parentIsScrollingByCheckTableView"), "true");
    EXPECT_EQ(ask("qelUtil_parentIsScrollingByCheckScrollLayer"), "false");
    send(finger, engine::kTouchEnded);
    view->onExit();
}

} // namespace
