// Script menus: items pressed through touches call their global function
// with their tag, debounced; scrolling menus snap to their stops.
#include "ControlsFixture.h"

#include "SheetFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/render/EglContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureCache.h"

#include <memory>
#include <string>
#include <vector>

using engine::Point;
using engine::Size;

namespace {

class MenuScriptTest : public ControlsFixture {
protected:
    MenuScriptTest() {
        m_gl = engine::EglContext::createHeadless(16, 16);
        if (m_gl) m_gl->makeCurrent();
        // 60 x 30 pictures for the image items.
        const std::string dir = engine::test::makeTempDir("menus");
        std::vector<unsigned char> px(60 * 30 * 4, 255);
        engine::Image image;
        image.initWithRawData(px.data(), 60, 30, 4);
        m_normal = dir + "/normal.png";
        m_selected = dir + "/selected.png";
        image.saveToFile(m_normal);
        image.saveToFile(m_selected);
        run("tags = '' function onItem(tag) tags = tags .. tag .. ' ' end");
    }
    ~MenuScriptTest() override {
        engine::TextureCache::purgeSharedTextureCache();
        engine::ShaderCache::purgeSharedShaderCache();
    }
    // A running menu of two image items tagged 1 and 2 at (-100, 0) and
    // (100, 0) from the window's centre (240, 160).
    void twoImageItems() {
        const std::string code = "a = MenuItemImage('" + m_normal + "', '" + m_selected +
                                 "', 'onItem') a:setTag(1) a:setPosition(-100, 0)"
                                 "b = MenuItemImage('" +
                                 m_normal + "', '" + m_selected +
                                 "', nil, 'onItem') b:setTag(2) b:setPosition(100, 0)"
                                 "m = Menu(a, b)";
        run(code.c_str());
        object<lua_Menu>("m")->onEnter();
    }
    void advance(int ms) { s_now += ms; }
    static void runActions(float seconds) {
        engine::Director::sharedDirector()->getActionManager()->update(seconds);
    }

    std::unique_ptr<engine::EglContext> m_gl;
    std::string m_normal, m_selected;
};

TEST_F(MenuScriptTest, ATapOnAnImageItemCallsItsGlobalWithItsTag) {
    ASSERT_NE(m_gl, nullptr);
    twoImageItems();
    auto* menu = object<lua_Menu>("m");
    EXPECT_EQ(menu->getClassType(), 4);
    EXPECT_EQ(object<lua_MenuItemImage>("a")->getContentSize(), Size(60, 30));
    tap(140, 160);
    EXPECT_EQ(global("tags"), "1 ");
    advance(600);
    tap(340, 165);
    EXPECT_EQ(global("tags"), "1 2 ");
    advance(600);
    tap(240, 160); // between the items
    EXPECT_EQ(global("tags"), "1 2 ");
    // Disabled from a script.
    run("b:setIsEnabled('false') e1 = tostring(b:getIsEnabled()) a:setIsEnabled(1) e2 = "
        "tostring(a:getIsEnabled())");
    EXPECT_EQ(global("e1"), "false");
    EXPECT_EQ(global("e2"), "false");
    tap(340, 160);
    EXPECT_EQ(global("tags"), "1 2 ");
}

TEST_F(MenuScriptTest, CallbacksAreDebouncedPerItemAndAcrossItems) {
    ASSERT_NE(m_gl, nullptr);
    struct Case {
        const char* name;
        int firstTag, gapMs, secondTag;
        const char* tags;
    };
    const Case cases[] = {
        {"two items 300 ms apart", 1, 300, 2, "1 "},
        {"two items 600 ms apart", 1, 600, 2, "1 2 "},
        {"one item 499 ms apart", 1, 499, 1, "1 "},
        {"one item 500 ms apart", 2, 500, 2, "2 2 "},
    };

    twoImageItems();
    auto* a = object<lua_MenuItemImage>("a");
    auto* b = object<lua_MenuItemImage>("b");
    // The first call ever is not held back by calls that never happened,
    // nor a call after a tick that went back.
    s_now = 100;
    a->activate();
    EXPECT_EQ(global("tags"), "1 ");
    s_now = 50;
    b->activate();
    EXPECT_EQ(global("tags"), "1 2 ");
    for (const Case& c : cases) {
        advance(10000);
        run("tags = ''");
        (c.firstTag == 1 ? a : b)->activate();
        advance(c.gapMs);
        (c.secondTag == 1 ? a : b)->activate();
        EXPECT_EQ(global("tags"), c.tags) << c.name;
    }
}

TEST_F(MenuScriptTest, SpriteItemsCallTheirGlobalToo) {
    run("n = Sprite() s = Sprite() item = MenuItemSprite(n, s, 'onItem') m = Menu(item)");
    auto* item = object<lua_MenuItemSprite>("item");
    ASSERT_NE(item, nullptr);
    item->setTag(7); // sprite items have the object methods only
    EXPECT_EQ(item->getCallbackName(), "onItem");
    object<lua_Sprite>("n")->setContentSize(Size(80, 40));
    item->setContentSize(Size(80, 40));
    object<lua_Menu>("m")->onEnter();
    tap(240, 160);
    EXPECT_EQ(global("tags"), "7 ");
    // Wrong counts do nothing; a node that already has a parent is no image.
    run("bad = MenuItemSprite(n) again = MenuItemSprite(n, s, 'onItem')");
    EXPECT_EQ(object<lua_MenuItemSprite>("bad")->getNormalImage(), nullptr);
    EXPECT_EQ(object<lua_MenuItemSprite>("again")->getNormalImage(), nullptr);
}

TEST_F(MenuScriptTest, FontItemsCallTheirGlobalToo) {
    run("ok = tostring(MenuItemFont():initFromString('Battle', 'onItem'))"
        "bad = tostring(MenuItemFont():initFromString())"
        "f = MenuItemFont('Battle', 'onItem') m = Menu(f)");
    EXPECT_EQ(global("ok"), "true");
    EXPECT_EQ(global("bad"), "false");
    auto* item = object<lua_MenuItemFont>("f");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getString(), "Battle");
    EXPECT_EQ(item->getCallbackName(), "onItem");
    item->setTag(9);
    object<lua_Menu>("m")->onEnter();
    tap(240, 160);
    EXPECT_EQ(global("tags"), "9 ");
}

TEST_F(MenuScriptTest, AlignmentsFromScripts) {
    run("x = Sprite() y = Sprite() i = MenuItemSprite(x, Sprite()) j = MenuItemSprite(y, Sprite())"
        "m = Menu(i, j)");
    object<lua_MenuItemSprite>("i")->setContentSize(Size(40, 20));
    object<lua_MenuItemSprite>("j")->setContentSize(Size(40, 20));
    auto* i = object<lua_MenuItemSprite>("i");
    run("m:alignItemsVerticallyWithPadding(10)");
    EXPECT_EQ(i->getPosition(), Point(0, 15));
    run("m:alignItemsInColumns(2)");
    EXPECT_EQ(i->getPosition(), Point(-80, 0));
    for (const char* bad : {"m:alignItemsInColumns('two')", "m:alignItemsVerticallyWithPadding()"}) {
        EXPECT_NE(luaL_dostring(L, bad), 0) << bad;
        lua_pop(L, 1);
    }
}

TEST(MenuScrollStops, ReleasesSnapToTheNearestStop) {
    struct Case {
        const char* name;
        std::vector<float> stops;
        float offset, drag;
        float stop;
        int index;
    };
    const std::vector<float> five{0, 100, -100, 200, -200};
    const Case cases[] = {
        {"short drag", five, 130, 15, 100, 1},
        {"long drag counts half a step", five, 130, 30, 200, 0},
        {"a tie goes to the later stop", five, 150, 0, 100, 1},
        {"long drag backwards", five, -30, -25, -100, 3},
        {"past the first", five, 260, 0, 200, 0},
        {"past the last", five, -300, 0, -200, 4},
        // One stop: no step to measure a drag by, never a read past it.
        {"one stop", {40}, 300, 80, 40, 0},
        {"one stop below", {40}, -300, -80, 40, 0},
    };
    for (const Case& c : cases) {
        MenuScroll menu;
        for (float s : c.stops)
            menu.insertPosList(s);
        int index = -7;
        EXPECT_EQ(menu.getScrollNearPos(c.offset, c.drag, index), c.stop) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    MenuScroll menu;
    for (float s : {0.f, 100.f, 100.f, 200.f})
        menu.insertPosList(s);
    EXPECT_EQ(menu.getPosList(), std::vector<float>({200, 100, 0}));
    EXPECT_EQ(menu.findScrollIndex(200), 2);
    EXPECT_EQ(menu.findScrollIndex(0), 0);
    EXPECT_EQ(menu.findScrollIndex(50), -1);
    // No stops: nothing to snap to.
    MenuScroll empty;
    int index = 5;
    EXPECT_EQ(empty.getScrollNearPos(33, 50, index), 33);
    EXPECT_EQ(index, 5);
}

TEST_F(MenuScriptTest, AScrollingMenuTapsScrollsAndSnaps) {
    run("scrolled = '' function onScroll(i) scrolled = scrolled .. i .. ' ' end "
        "p = Sprite() q = Sprite() r = Sprite()"
        "i1 = MenuItemSprite(p, Sprite(), 'onItem') i2 = MenuItemSprite(q, Sprite(), 'onItem') "
        "i3 = MenuItemSprite(r, Sprite(), 'onItem') m = MenuScroll('onScroll', i1, i2, i3)");
    int tag = 1;
    for (const char* name : {"i1", "i2", "i3"}) {
        object<lua_MenuItemSprite>(name)->setContentSize(Size(100, 50));
        object<lua_MenuItemSprite>(name)->setTag(tag++);
    }
    run("m:alignItemsHorizontallyWithPadding(0)");
    auto* menu = object<lua_MenuScroll>("m");
    menu->onEnter();
    ASSERT_EQ(menu->getPosList(), std::vector<float>({100, 0, -100}));
    EXPECT_EQ(menu->getCurIndex(), 0);
    EXPECT_EQ(menu->getOrigin(), Point(240, 160));

    // The item at -100 is at stop 0, the current one: a tap activates it;
    // the release then snaps to the stop under the origin, index 1.
    tap(140, 160);
    EXPECT_EQ(global("tags"), "1 ");
    EXPECT_EQ(global("scrolled"), "1 ");
    runActions(0);
    runActions(1);
    s_now += 1000;
    // The item at +100 is at stop 2: a tap scrolls to it without
    // activating it, and so does a tap while the menu is still moving.
    tap(340, 160);
    tap(340, 160);
    EXPECT_EQ(global("tags"), "1 ");
    EXPECT_EQ(global("scrolled"), "1 2 2 ");
    EXPECT_EQ(menu->getCurIndex(), 2);
    runActions(0);
    runActions(1);
    EXPECT_NEAR(menu->getPositionX(), 140, 1e-3);
    tap(240, 160); // now it is at the origin
    EXPECT_EQ(global("tags"), "1 3 ");
    runActions(0);
    runActions(1);

    // A long drag right: 30 from the origin plus half a step is nearer
    // the first stop.
    engine::Touch* touch = touchAt(240, 160);
    send(touch, engine::kTouchBegan);
    touch->setTouchInfo(1, 370, 320 - 200);
    send(touch, engine::kTouchMoved);
    EXPECT_EQ(menu->getPosition(), Point(270, 160)); // along x only
    send(touch, engine::kTouchEnded);
    EXPECT_EQ(global("scrolled"), "1 2 2 0 ");
    runActions(0);
    runActions(1);
    EXPECT_NEAR(menu->getPositionX(), 340, 1e-3);
    EXPECT_EQ(global("tags"), "1 3 ");

    // Out of range indices do nothing.
    run("m:moveToScrollIndex(-1) m:moveToScrollIndex(3)");
    EXPECT_EQ(menu->getCurIndex(), 0);
    EXPECT_EQ(global("scrolled"), "1 2 2 0 ");
    run("m:moveToScrollIndex(2)");
    EXPECT_EQ(global("scrolled"), "1 2 2 0 2 ");
    // Scrolling off: touches pass.
    run("m:setEnableScroll(false)");
    touch = touchAt(240, 160);
    send(touch, engine::kTouchBegan);
    EXPECT_EQ(menu->getState(), engine::Menu::kStateWaiting);
}

} // namespace
