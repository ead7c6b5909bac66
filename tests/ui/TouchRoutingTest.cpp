#include "UiFixture.h"

#include "engine/director/TouchHandler.h"
#include "engine/scene/Layer.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_Layer.h"

#include <string>
#include <vector>

namespace {

using engine::kTouchBegan;
using engine::kTouchCancelled;
using engine::kTouchEnded;
using engine::kTouchMoved;

// A node that counts as a scroll layer for its children; it shows the
// whole view unless given another size.
class ScrollParent : public engine::Node {
public:
    ScrollParent() { setContentSize(engine::Size(480, 320)); }
    bool isScrollLayer() const override { return true; }
};

std::vector<std::string> g_sounds;
unsigned recordSound(const char* file, bool) {
    g_sounds.emplace_back(file);
    return 1;
}

class TouchRoutingTest : public UiFixture {
protected:
    TouchRoutingTest() {
        g_sounds.clear();
        lua_TouchInterface::setISoundPlay(recordSound);
        run("log = ''");
    }
    ~TouchRoutingTest() override { lua_TouchInterface::setISoundPlay(nullptr); }

    void withSound(engine::Node* node, const char* file) {
        engine::Array* sounds = engine::Array::create();
        sounds->addObject(engine::String::create(file));
        node->setSoundStrArr(sounds);
    }
};

TEST_F(TouchRoutingTest, TheNodeDrawnLastIsAskedFirstWhateverTheRegistrationOrder) {
    run("function onTouchBegin_a() log = log .. 'a' end function onTouchBegin_b() log = log .. 'b' end");
    lua_Sprite* a = makeNode("a", 0, 0);
    lua_Sprite* b = makeNode("b", 0, 0);
    a->setVisitIndex(2);
    b->setVisitIndex(1);
    tap(50, 50);
    EXPECT_EQ(global("log"), "a");
    // Equal stamps (every stamp is cleared after a dispatch): registration
    // order decides.
    s_now += 1000;
    tap(50, 50);
    EXPECT_EQ(global("log"), "aa");
    b->setVisitIndex(5);
    s_now += 1000;
    tap(50, 50);
    EXPECT_EQ(global("log"), "aab");
    EXPECT_EQ(a->getVisitIndex(), 0);
}

TEST_F(TouchRoutingTest, BeginAnswersDecideAndARefusalBlocksTheNodesBelow) {
    struct Case {
        const char* begin;
        bool claimed;
        const char* belowLog;
    };
    const Case cases[] = {
        {"return nil", true, ""},
        {"return 1", true, ""},
        {"return false", false, ""},
    };
    for (const Case& c : cases) {
        dispatcher()->removeAllDelegates();
        run("log = ''");
        run((std::string("function onTouchBegin_top() log = log .. 'top' ") + c.begin + " end").c_str());
        run("function onTouchBegin_below() log = log .. 'below' end");
        lua_Sprite* top = makeNode("top", 0, 0);
        lua_Sprite* below = makeNode("below", 0, 0);
        top->setVisitIndex(2);
        below->setVisitIndex(1);
        engine::Touch* touch = touchAt(10, 10);
        send(touch, kTouchBegan);
        EXPECT_EQ(global("log"), std::string("top") + c.belowLog) << c.begin;
        auto* handler = static_cast<engine::TargetedTouchHandler*>(dispatcher()->findHandler(top));
        EXPECT_EQ(handler->getClaimedTouches()->containsObject(touch), c.claimed) << c.begin;
        EXPECT_EQ(touch->getBlocked(), 0) << "the dispatcher clears the mark";
    }
}

TEST_F(TouchRoutingTest, EndOnlyAcceptsAndMoveOnlyRefusesWithTheBlockedMark) {
    run("function onTouchEnd_e() log = log .. 'end' end function onTouchMove_m() end "
        "function onTouchBegin_under() log = log .. 'under' end");
    lua_Sprite* under = makeNode("under", 0, 0);
    lua_Sprite* moveOnly = makeNode("m", 0, 0);
    under->setVisitIndex(1);
    moveOnly->setVisitIndex(2);
    tap(10, 10);
    EXPECT_EQ(global("log"), "") << "a move-only node refuses and blocks";

    makeNode("e", 200, 0);
    tap(250, 50);
    EXPECT_EQ(global("log"), "end");
}

TEST_F(TouchRoutingTest, TheSingleTouchLockRefusesWithoutBlockingAndGoesStale) {
    run("function onTouchBegin_first() log = log .. '1' end function onTouchBegin_second() log = log .. '2' "
        "end "
        "function onTouchBegin_under() log = log .. 'u' end");
    makeNode<lua_Button>("first", 0, 0);
    lua_Button* second = makeNode<lua_Button>("second", 200, 0);
    lua_Sprite* under = makeNode("under", 200, 0);
    second->setVisitIndex(2);
    under->setVisitIndex(1);
    send(touchAt(50, 50, 1), kTouchBegan); // the first button takes the lock
    EXPECT_EQ(global("log"), "1");
    s_now += 500;
    send(touchAt(250, 50, 2), kTouchBegan);
    EXPECT_EQ(global("log"), "1u") << "refused without the blocked mark: the node below gets it";
    s_now += 1;
    second->setVisitIndex(2);
    under->setVisitIndex(1);
    send(touchAt(250, 50, 3), kTouchBegan);
    EXPECT_EQ(global("log"), "1u2");
    EXPECT_EQ(lua_Button::m_pTouchBeginButton, second);
}

TEST_F(TouchRoutingTest, CoolTimeRefusesAQuickSecondTapAndIgnoresAQuickEnd) {
    run("ends = 0 function onTouchBegin_b() log = log .. 'b' end function onTouchEnd_b() ends = ends + 1 "
        "end");
    lua_Sprite* button = makeNode("b", 0, 0);
    withSound(button, "click.ogg");
    button->setCoolTime(200);

    engine::Touch* first = touchAt(50, 50, 1);
    send(first, kTouchBegan);
    send(first, kTouchEnded);
    EXPECT_EQ(global("log"), "b");
    EXPECT_EQ(global("ends"), "1");
    EXPECT_EQ(g_sounds.size(), 1u);

    s_now += 150;
    engine::Touch* second = touchAt(50, 50, 2);
    send(second, kTouchBegan);
    EXPECT_EQ(global("log"), "b") << "refused 150 ms after the accepted begin";

    // An end 150 ms after the last handled end is ignored entirely.
    s_now += 100;
    engine::Touch* third = touchAt(50, 50, 3);
    send(third, kTouchBegan);
    EXPECT_EQ(global("log"), "bb");
    s_now += 0;
    button->ccTouchEnded(third, nullptr); // 250 ms after the first end: handled
    EXPECT_EQ(global("ends"), "2");
    s_now += 150;
    button->ccTouchEnded(third, nullptr);
    EXPECT_EQ(global("ends"), "2");
    EXPECT_EQ(g_sounds.size(), 2u);
}

TEST_F(TouchRoutingTest, TheEndAnswerDecidesTheClickSound) {
    struct Case {
        const char* body;
        bool plays;
    };
    const Case cases[] = {
        {"", true}, {"return nil", true}, {"return 'false'", true}, {"return false", false}};
    for (const Case& c : cases) {
        g_sounds.clear();
        dispatcher()->removeAllDelegates();
        run((std::string("function onTouchEnd_s() ") + c.body + " end").c_str());
        lua_Sprite* node = makeNode("s", 0, 0);
        withSound(node, "click.ogg");
        tap(50, 50);
        EXPECT_EQ(g_sounds.size(), c.plays ? 1u : 0u) << c.body;
        s_now += 1000;
    }
}

TEST_F(TouchRoutingTest, InsideAScrollParentNodesNeverSwallowAndADragTurnsTheEndIntoEndEx) {
    run("function onTouchBegin_item() log = log .. 'b' end function onTouchEnd_item() log = log .. 'e' end "
        "function onTouchEndEx_item() log = log .. 'x' end function onTouchBegin_back() log = log .. 'B' "
        "end");
    auto* scroll = new ScrollParent();
    scroll->autorelease();
    auto* item = new lua_Sprite();
    item->setAnchorPoint(engine::Point(0, 0));
    item->setContentSize(engine::Size(100, 100));
    item->setLuaTouchNameString("item");
    scroll->addChild(item);
    item->release();
    scroll->onEnter();
    lua_Sprite* back = makeNode("back", 0, 0);
    item->setVisitIndex(2);
    back->setVisitIndex(1);

    engine::Touch* touch = touchAt(10, 10);
    send(touch, kTouchBegan);
    EXPECT_EQ(global("log"), "bB") << "the node inside the scroll parent lets the touch through";
    // 1% of the 480-point frame is 4.8 points; drag 5.8.
    touch->setTouchInfo(1, 15.8f, 320 - 10);
    send(touch, kTouchMoved);
    send(touch, kTouchEnded);
    EXPECT_EQ(global("log"), "bBx");
}

TEST_F(TouchRoutingTest, CancelOfALockedButtonEndsOnlyForTheLockHolder) {
    run("ends = 0 function onTouchBegin_b() end function onTouchEnd_b() ends = ends + 1 end");
    lua_Button* button = makeNode<lua_Button>("b", 0, 0);
    engine::Touch* touch = touchAt(50, 50);
    button->ccTouchCancelled(touch, nullptr);
    EXPECT_EQ(global("ends"), "0") << "nobody holds the lock";
    send(touch, kTouchBegan);
    send(touch, kTouchCancelled);
    EXPECT_EQ(global("ends"), "1");
}

TEST_F(TouchRoutingTest, TheAllButtonSwitchStopsEveryProxyUntilSwitchedBack) {
    run("function onTouchBegin_s() log = log .. 's' end function onTouchBegin_l() log = log .. 'l' end");
    makeNode("s", 0, 0);
    lua_pushboolean(L, 0);
    scriptEnableAllButtonTouch(L);
    lua_pop(L, 1);
    tap(50, 50);
    EXPECT_EQ(global("log"), "");
    lua_TouchProxy::m_bEnableAllButtonTouch = true;
    s_now += 1000;
    tap(50, 50);
    EXPECT_EQ(global("log"), "s");
}

TEST_F(TouchRoutingTest, CallbackObjectsReceiveTheirTouchesAsMethods) {
    run("handler = { name = 'h' } function handler:onTouchBegin_c(node, x, y) log = self.name .. x .. ',' .. "
        "y end");
    lua_Sprite* node = makeNode("c", 0, 0);
    node->setCallbackLuaObjectName("handler");
    ASSERT_TRUE(node->CheckExistLuaTouchFunction());
    tap(25, 75);
    EXPECT_EQ(global("log"), "h25,75");
}

TEST_F(TouchRoutingTest, ACallbackObjectNamingANonTableGlobalIsAFailedCheckNotAPanic) {
    run("handler = 42 function onTouchBegin_c() log = 'global' end");
    lua_Sprite* node = makeNode("c", 0, 0);
    node->setCallbackLuaObjectName("handler");
    EXPECT_FALSE(node->getCallbackLuaObject(L));
    EXPECT_TRUE(node->CheckExistLuaTouchFunction()) << "falls back to the global";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TouchRoutingTest, ATouchNameTooLongForTheNameBufferIsRefused) {
    const std::string name(400, 'n');
    run(("_G['onTouchBegin_" + name + "'] = function() log = 'called' end").c_str());
    lua_Sprite* node = makeNode(name.c_str(), 0, 0);
    EXPECT_FALSE(node->CheckExistLuaTouchFunction());
    engine::Touch* touch = touchAt(50, 50);
    EXPECT_FALSE(node->callLuaTouchBegin(touch));
    EXPECT_EQ(global("log"), "");
}

TEST_F(TouchRoutingTest, ScriptLayersRouteTouchesThroughTheirLuaName) {
    run("layer = Layer() layer:setLuaName('bg') layer:setContentSize(100, 100) "
        "function onTouchBegin_bg(node, x, y) log = 'layer' .. x end");
    // Only a layer on stage registers.
    lua_getglobal(L, "layer");
    auto* layer = dynamic_cast<engine::Node*>(getLunarEngineObject(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(layer, nullptr);
    layer->onEnter();
    run("layer:setCallbackLuaObject(nil)");
    tap(30, 30);
    EXPECT_EQ(global("log"), "layer30");
    layer->onExit();
}

TEST_F(TouchRoutingTest, RegisteringTwiceReplacesAndARemovalDuringDispatchCancelsTheQueuedAdd) {
    lua_Sprite* node = makeNode("x", 0, 0);
    node->registerWithTouchDispatcher();
    EXPECT_EQ(dispatcher()->getTargetedHandlers()->count(), 1u);

    run("function onTouchBegin_y() log = 'y' end");
    lua_Sprite* late = makeNode("z", 200, 0);
    dispatcher()->removeDelegate(late);
    struct Adder : engine::TouchDelegate {
        lua_Sprite* late;
        bool ccTouchBegan(engine::Touch*, engine::Event*) override {
            late->registerWithTouchDispatcher();
            UiFixture::dispatcher()->removeDelegate(late);
            return false;
        }
    } adder;
    adder.late = late;
    dispatcher()->addTargetedDelegate(&adder, 0, false);
    send(touchAt(500, 500), kTouchBegan);
    EXPECT_EQ(dispatcher()->findHandler(late), nullptr);
    dispatcher()->removeDelegate(&adder);
    // The adder's handler must be gone before the adder is.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
}

TEST_F(TouchRoutingTest, NodesAreFoundByGUID) {
    lua_Sprite* node = makeNode("g", 0, 0);
    node->setGUID("guid-7");
    EXPECT_EQ(node->getQelGuidCheckSum(), engine::Node::qelCalcCheckSum("guid-7"));
    EXPECT_EQ(dispatcher()->qelGetObjByGUID("guid-7"), node);
    EXPECT_EQ(dispatcher()->qelGetObjByGUID("guid-8"), nullptr);
    lua_register(L, "qelGetObjByGUID", scriptGetObjByGUID);
    run("found = tostring(qelGetObjByGUID('guid-7') ~= nil) missing = tostring(qelGetObjByGUID('x') == nil)");
    EXPECT_EQ(global("found"), "true");
    EXPECT_EQ(global("missing"), "true");
}

TEST(NodeIdentityTest, ThePriorityStringConvertsBackToTheNode) {
    engine::Node* node = engine::Node::create();
    EXPECT_EQ(engine::Node::nodeFromTouchPriorityStr(node->getTouchPriorityStr(true)), node);
    EXPECT_EQ(engine::Node::nodeFromTouchPriorityStr(""), nullptr);
    EXPECT_EQ(engine::Node::nodeFromTouchPriorityStr("12x"), nullptr);
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
}

// A node that renames its touch functions or takes a callback object in
// its own begin still gets the end of that touch, and lets the lock go.
TEST_F(TouchRoutingTest, ATouchInProgressEndsWithTheHandlerThatClaimedIt) {
    run("handler = { onTouchEnd_b = function(self) log = log .. 'object' end } "
        "function onTouchEnd_c() log = log .. 'renamed' end "
        "function onTouchEnd_b() log = log .. 'plain' end");
    const struct {
        const char* begin;
        const char* log;
    } cases[] = {
        {"function onTouchBegin_b(node) node:setLuaTouchName('c') end", "renamed"},
        {"function onTouchBegin_b(node) node:setCallbackLuaObject(handler) end", "object"},
    };
    float x = 0;
    for (const auto& c : cases) {
        run("log = ''");
        run(c.begin);
        makeNode<lua_Button>("b", x, 0);
        s_now += 1000;
        tap(x + 50, 50);
        EXPECT_EQ(global("log"), c.log) << c.begin;
        EXPECT_EQ(lua_Button::m_pTouchBeginButton, nullptr) << c.begin;
        x += 200;
    }
}

// The all-button switch reads its argument by Lua truth.
TEST_F(TouchRoutingTest, TheAllButtonSwitchReadsLuaTruth) {
    const struct {
        const char* value;
        bool enabled;
    } cases[] = {{"0", true},      {"'false'", true}, {"1", true},
                 {"false", false}, {"nil", false},    {"true", true}};
    for (const auto& c : cases) {
        lua_TouchProxy::m_bEnableAllButtonTouch = !c.enabled;
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.value).c_str()), 0);
        scriptEnableAllButtonTouch(L);
        lua_settop(L, 0);
        EXPECT_EQ(lua_TouchProxy::m_bEnableAllButtonTouch, c.enabled) << c.value;
    }
}

// A callback object whose lookups raise: every lookup from the touch
// routing is protected, the error reaches the scripts' handler, and the
// touch goes on as if the object had no such function.
TEST_F(TouchRoutingTest, ARaisingCallbackObjectReportsAndRoutingGoesOn) {
    lua_State* mainState = g_pLuaState;
    g_pLuaState = L;
    lua_managerEx::setLookedUpErrorHandle(false);
    run("errors = 0 KDebug = { SystemErrorLog = function(m) errors = errors + 1 return m end } "
        "handler = setmetatable({}, { __index = function(t, k) error('no ' .. k) end }) "
        "function onTouchBegin_under() log = 'under' end");
    lua_Sprite* node = makeNode("c", 0, 0);
    node->setCallbackLuaObjectName("handler");
    withSound(node, "click.wav");
    EXPECT_FALSE(node->CheckExistLuaTouchFunction());
    engine::Touch* touch = touchAt(50, 50);
    EXPECT_FALSE(node->callLuaTouchBegin(touch));
    EXPECT_FALSE(node->callLuaTouchEnd(touch, nullptr));
    lua_TouchInterface::playTouchSound(node);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_GE(std::stoi(global("errors")), 5);
    EXPECT_TRUE(g_sounds.empty());
    g_pLuaState = mainState;
    lua_managerEx::setLookedUpErrorHandle(false);
}

// Only a node on stage registers for touches: one given a callback object
// in no scene neither receives touches nor is kept alive by the dispatcher.
TEST_F(TouchRoutingTest, ANodeInNoSceneRegistersWhenItEnters) {
    run("handler = { onTouchBegin_off = function(self) log = 'touched' end }");
    auto* node = new lua_Sprite();
    node->autorelease();
    node->setAnchorPoint(engine::Point(0, 0));
    node->setContentSize(engine::Size(100, 100));
    node->setLuaTouchNameString("off");
    lua_getglobal(L, "handler");
    node->luaSetCallbackLuaObject(L);
    lua_settop(L, 0);
    EXPECT_EQ(dispatcher()->findHandler(node), nullptr);
    tap(50, 50);
    EXPECT_EQ(global("log"), "");
    node->onEnter();
    tap(50, 50);
    EXPECT_EQ(global("log"), "touched");
    node->onExit();
    EXPECT_EQ(dispatcher()->findHandler(node), nullptr);
}

// A touch that a scroll layer's clip hides misses the nodes inside it; a
// layer measures its box from its anchor point.
TEST_F(TouchRoutingTest, ContainmentHonoursScrollClipsAndLayerAnchors) {
    auto* scroll = new ScrollParent();
    scroll->autorelease();
    scroll->setContentSize(engine::Size(100, 100));
    auto* item = new lua_Sprite();
    item->autorelease();
    item->setAnchorPoint(engine::Point(0, 0));
    item->setContentSize(engine::Size(100, 100));
    item->setPosition(engine::Point(50, 50));
    scroll->addChild(item);
    auto* layer = new lua_Layer();
    layer->autorelease();
    layer->init();
    layer->setContentSize(engine::Size(100, 100)); // anchor (0.5, 0.5)
    layer->setPosition(engine::Point(200, 0));
    const struct {
        engine::Node* node;
        float x, y;
        bool inside;
    } cases[] = {
        {item, 70, 70, true},    {item, 120, 120, false}, {item, 140, 60, false},  {layer, 230, 30, true},
        {layer, 270, 70, false}, {layer, 160, 10, true},  {layer, 140, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua_TouchInterface::containsTouchInNode(c.node, touchAt(c.x, c.y)), c.inside)
            << c.x << "," << c.y;
}

} // namespace
