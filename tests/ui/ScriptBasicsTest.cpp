/*
 * Runs short Lua scripts against the bound classes and compares what they leave in globals, read
 * back as text, with the expected values. Some tests also reach the C++ object behind a script
 * value, or build nodes in C++, to check what a script does not show. The tests on the title
 * screen run a whole demo script: the director is told to take up its scene, then taps and
 * scheduler steps are fed in by hand. They share the search paths and several caches with the rest
 * of the process, so their fixture sets these up and clears them again.
 */
#include "ControlsFixture.h"
#include "UiFixture.h"

#include "engine/base/Clock.h"
#include "engine/director/Scheduler.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/scene/ZRNLevelLoader.h"
#include "src/scene/qelDwqLoader.h"
#include "src/scene/qelDwqMgrPool.h"
#include "src/ui/lua_ContentSizeTo.h"
#include "src/ui/lua_Label.h"
#include "src/ui/lua_LabelBMFont.h"
#include "src/ui/lua_LayerGradientEx.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Schedule.h"
#include "src/ui/qelUiCliperMgr.h"

namespace {

class ScriptBasicsTest : public UiFixture {};

TEST_F(ScriptBasicsTest, BooleanExReadsTextsAndNumbersByTheirText) {
    struct Case {
        const char* expression;
        bool expected;
    };
    // The words are compared exactly: 'False' and 'false' are false, but 'FALSE' is true, as is
    // 'no'. The number 0 and the text '0' agree, nil is false and a table is true.
    const Case cases[] = {
        {"0", false},      {"'0'", false}, {"'False'", false}, {"'false'", false},
        {"'FALSE'", true}, {"'no'", true}, {"2", true},        {"nil", false},
        {"{}", true},      {"true", true}, {"false", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.expression).c_str()), 0);
        EXPECT_EQ(lua_tobooleanEx(L, -1), c.expected) << c.expression;
        // Empties the stack, so that index -1 in the next round is that round's result.
        lua_settop(L, 0);
    }
}

TEST_F(ScriptBasicsTest, DirectorSwitchesReadTheirFlagsAsTheirTablesSay) {
    engine::Director* director = engine::Director::sharedDirector();
    run("d = Director()");
    // This switch takes real booleans only, unlike setDispatchEvents below, which turns on without
    // an argument and reads the text '0' as off.
    run("d:setIsTimeAccumEnable('true')");
    EXPECT_FALSE(director->getIsTimeAccumEnable()) << "a string changes nothing";
    run("d:setIsTimeAccumEnable(true)");
    EXPECT_TRUE(director->getIsTimeAccumEnable());
    run("d:setDispatchEvents()");
    EXPECT_TRUE(dispatcher()->isDispatchEvents());
    run("d:setDispatchEvents('0')");
    EXPECT_FALSE(dispatcher()->isDispatchEvents());
    run("d:setDispatchEvents(true)");
    EXPECT_TRUE(dispatcher()->isDispatchEvents());
    run("d:release() d = nil"); // the facade deletes itself
}

TEST_F(ScriptBasicsTest, TimeWithoutTouchesIsExactOnTheRealClock) {
    // Wall-clock milliseconds of today: a float keeps them only to minutes.
    engine::ManualClock clock(0);
    // At 1.8e12 neighbouring floats lie 131072 apart, about 131 seconds in milliseconds. The 1500
    // expected below would vanish if either time went through a float.
    clock.setWallBase(1.8e12 + 123.0);
    engine::Clock::setCurrent(&clock);
    // Marks the moment of the last touch. The clock then moves on by 1.5 seconds, which the script
    // has to read as 1500 milliseconds.
    engine::Director::sharedDirector()->setHasTouch();
    clock.advance(1.5);
    run("d = Director() idle = d:getNoTouchTime() d:release() d = nil");
    // The clock is a local object, so it must be taken out of use before the test returns.
    engine::Clock::setCurrent(nullptr);
    EXPECT_EQ(global("idle"), "1500");
}

TEST_F(ScriptBasicsTest, LayerGradientPicksItsInitByTheArgumentCount) {
    // Two arguments are read as width and height. The ten in the next script are two colours of
    // four numbers and a pair.
    run("g2 = LayerGradient(30, 40) w, h = g2:getContentSize()");
    EXPECT_EQ(global("w"), "30");
    EXPECT_EQ(global("h"), "40");
    run("g10 = LayerGradient(255, 0, 0, 255, 0, 0, 255, 255, 0, 1) ok = "
        "g10:initWithColor(1,2,3,4,5,6,7,8,0,1)");
    EXPECT_EQ(global("ok"), "1");
}

// Copies keep their class and their whole subtree, whatever its kinds.
TEST_F(ScriptBasicsTest, CopiesKeepTheirClassAndWholeSubtree) {
    // The class of a copy is judged by whether it still answers initWithColor. The scene part
    // repeats the check two levels down, on the gradient with tag 9 inside the layer.
    run("g = LayerGradient(30, 40) g:setTag(5) g:addChild(Layer()) "
        "gc = g:copy() gKind = tostring(gc ~= nil and gc.initWithColor ~= nil) "
        "gw, gh = gc:getContentSize() gTag = gc:getTag() gKids = #gc:getChildren() "
        "scene = Scene() layer = Layer() scene:addChild(layer) layer:addChild(LayerGradient(5, 5), 2, 9) "
        "sc = scene:copy() sKind = tostring(sc ~= nil) sKids = #sc:getChildren() "
        "inner = sc:getChildren()[1]:getChildByTag(9) innerKind = tostring(inner ~= nil and "
        "inner.initWithColor ~= nil)");
    EXPECT_EQ(global("gKind"), "true");
    EXPECT_EQ(global("gw"), "30");
    EXPECT_EQ(global("gh"), "40");
    EXPECT_EQ(global("gTag"), "5");
    EXPECT_EQ(global("gKids"), "1");
    EXPECT_EQ(global("sKind"), "true");
    EXPECT_EQ(global("sKids"), "1");
    EXPECT_EQ(global("innerKind"), "true");
    // Children without a script class are copied as plain nodes, with their
    // own children.
    auto* scene = new lua_Scene();
    scene->autorelease();
    scene->init();
    engine::Node* plain = engine::Node::create();
    // Order and tag differ on the two levels, 4 and 44 inside 3 and 33, so a mix-up between parent
    // and child would show.
    plain->addChild(engine::Node::create(), 4, 44);
    scene->addChild(plain, 3, 33);
    auto* copy = dynamic_cast<lua_Scene*>(scene->copy());
    ASSERT_NE(copy, nullptr);
    engine::Node* plainCopy = copy->getChildByTag(33);
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_EQ(plainCopy->getZOrder(), 3);
    ASSERT_NE(plainCopy->getChildByTag(44), nullptr);
    EXPECT_EQ(plainCopy->getChildByTag(44)->getZOrder(), 4);
    // The caller owns what copy returns. The source scene was autoreleased and needs no release
    // here.
    copy->release();
}

TEST_F(ScriptBasicsTest, CommonNodeMethodsBuildTrees) {
    run("scene = Scene() layer = Layer() sprite = Sprite() "
        "scene:addChild(layer) layer:addChild(sprite, 3, 77) "
        "sprite:setPosition(12, 34) sprite:setStringTag('hero') "
        "found = layer:getChildByTag(77) == sprite "
        "deep = scene:getChildByStringTagInAllChildren('hero') == sprite "
        "x, y = sprite:getPosition() z = sprite:getZOrder() "
        "kids = #layer:getChildren() isChild = tostring(sprite:isChildOf(scene))");
    // Comparisons in Lua give booleans, which have to become text before they can be compared with
    // \"true\".
    run("found = tostring(found) deep = tostring(deep)");
    EXPECT_EQ(global("found"), "true");
    EXPECT_EQ(global("deep"), "true");
    EXPECT_EQ(global("x"), "12");
    EXPECT_EQ(global("y"), "34");
    EXPECT_EQ(global("z"), "3");
    EXPECT_EQ(global("kids"), "1");
    EXPECT_EQ(global("isChild"), "true");
}

TEST_F(ScriptBasicsTest, SoundListsKeepTheirValuesInKeyOrderAsText) {
    run("s = Sprite() s:setSoundStrArr({[2] = 'two.ogg', [10] = 'ten.ogg', [1] = 'one.ogg'})");
    lua_getglobal(L, "s");
    // The userdata is a record that points to the object. The pointer is taken as engine::Object
    // first, so that dynamic_cast can check the real class.
    auto* record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, -1));
    auto* sprite = dynamic_cast<lua_Sprite*>(static_cast<engine::Object*>(record->object));
    // Balances the stack. The global s still holds the script's side of the sprite.
    lua_pop(L, 1);
    ASSERT_NE(sprite, nullptr);
    // Keys compared as text: "1" < "10" < "2".
    EXPECT_STREQ(sprite->getSound(), "one.ogg");
    // Three entries, not ten: the gaps between the keys 1, 2 and 10 add nothing to the array.
    EXPECT_EQ(sprite->getSoundStrArr()->count(), 3u);
}

TEST_F(ScriptBasicsTest, ScissorStackIntersectsAndRestoresTheBoxOfBefore) {
    // A box that was there before the first push. The last pop has to bring it back.
    view.setScissorInPoints(1, 2, 3, 4);
    qelUiCliperMgr* clipper = qelUiCliperMgr::sharedUiCliperMgr();
    clipper->push(0, 0, 100, 100);
    EXPECT_TRUE(view.isScissorEnabled());
    // Inside the first box this leaves x 50 to 100 and y 20 to 100, that is (50, 20, 50, 80).
    clipper->push(50, 20, 100, 100);
    // x 10 to 70 and y 30 to 40 are cut by the box below on the stack, not by the first one alone,
    // which leaves (50, 30, 20, 10).
    clipper->push(10, 30, 60, 10);
    EXPECT_EQ(view.getScissorRect(), engine::Rect(50, 30, 20, 10));
    clipper->pop();
    EXPECT_EQ(view.getScissorRect(), engine::Rect(50, 20, 50, 80));
    clipper->pop();
    clipper->pop();
    EXPECT_FALSE(view.isScissorEnabled());
    EXPECT_EQ(view.getScissorRect(), engine::Rect(1, 2, 3, 4));
    clipper->pop(); // empty: nothing
    EXPECT_EQ(clipper->depth(), 0u);
}

TEST(IntersectBoxTest, DisjointBoxesGiveTheEmptyMarker) {
    // Boxes without overlap give a fixed marker in place of a negative size. In the second pair x
    // 5 to 10 and y 0 to 5 are common, so the result is (5, 0, 5, 5).
    EXPECT_EQ(qelUiCliperMgr::intersectBox(engine::Rect(0, 0, 10, 10), engine::Rect(20, 20, 5, 5)),
              engine::Rect(-1, -1, 1, 1));
    EXPECT_EQ(qelUiCliperMgr::intersectBox(engine::Rect(0, 0, 10, 10), engine::Rect(5, -5, 10, 10)),
              engine::Rect(5, 0, 5, 5));
}

} // namespace

namespace {

// The title screen's start menu and name box need the control classes; its
// layout is a scene file of the demo package.
class TitleScreenTest : public ControlsFixture {
protected:
    // Registers classes and loader functions for the title script. Cached file entries are dropped
    // before the search path changes, so names looked up earlier are resolved again under the demo
    // folder.
    TitleScreenTest() {
        Lunar<lua_LayerGradientEx>::Register_noGc(L);
        Lunar<lua_LabelBMFont>::Register_noGc(L);
        Lunar<lua_Label>::Register_noGc(L);
        lua_register(L, "loadLevelFile", &ZRNLevelLoader::loadLevelFile);
        lua_register(L, "loadLevelFileAsync", &ZRNLevelLoader::loadLevelFileAsync);
        engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
        engine::FileUtils::sharedFileUtils()->setSearchPaths(
            {std::string(VEK2_SOURCE_DIR) + "/content/demo/"});
    }
    // Undoes the shared state: loaders, pool and font cache are purged, and the search paths are
    // emptied along with the file entries found through them, so later tests do not pick up demo
    // files.
    ~TitleScreenTest() override {
        qelDwqLoader::purge();
        qelDwqMgrPool::sharedDwqMgrPool()->purgePool();
        engine::BitmapFontCache::purge();
        engine::FileUtils::sharedFileUtils()->setSearchPaths({});
        engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // The start button's centre in the window.
    void tapStart() {
        // The button sits in a field of a script table, while object looks up a global, so it is
        // copied to one first.
        run("titleStartButton = titleScreen.startButton");
        auto* button = object<engine::Node>("titleStartButton");
        // A failed assertion leaves this helper only. The calling test is marked as failed but
        // goes on.
        ASSERT_NE(button, nullptr);
        const engine::Size size = button->getContentSize();
        // Computed from the button's own size and place, so the tap still hits when the layout
        // file moves the button.
        const engine::Point centre =
            button->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
        tap(centre.x, centre.y);
    }
};

TEST_F(TitleScreenTest, TheDemoTitleScreenAnswersATapOnItsStartButton) {
    const std::string path = std::string(VEK2_SOURCE_DIR) + "/content/demo/sc/title.lua";
    run(("dofile('" + path + "')").c_str());
    engine::Director* director = engine::Director::sharedDirector();
    // No main loop runs here, so the scene that the script handed to the director is made the
    // running one by hand.
    director->setNextScene();
    ASSERT_NE(director->getRunningScene(), nullptr);
    tapStart();
    EXPECT_EQ(global("titleTaps"), "1");
    s_now += 1000;
    // The point lies beside the button, so the count must stay at 1.
    tap(10, 10);
    EXPECT_EQ(global("titleTaps"), "1") << "a tap beside the item";
    director->getRunningScene()->onExit();
}

TEST_F(TitleScreenTest, TheTitleBandUnrollsAndTheScriptTimerTicksOnTheVirtualClock) {
    // These two classes are registered in this test only. The test before it runs the same script
    // without them, so the script has to cope with both cases.
    Lunar<lua_Schedule>::Register_noGc(L);
    Lunar<lua_ContentSizeTo>::Register_noGc(L);
    const std::string path = std::string(VEK2_SOURCE_DIR) + "/content/demo/sc/title.lua";
    run(("dofile('" + path + "')").c_str());
    engine::Director* director = engine::Director::sharedDirector();
    director->setNextScene();
    engine::Scheduler* scheduler = director->getScheduler();
    // 31 steps of 0.1 s make 3.1 s, enough for three ticks a second apart. The extra step keeps
    // the third tick from hanging on the rounding of thirty added floats.
    for (int i = 0; i < 31; ++i)
        scheduler->update(0.1f);
    EXPECT_EQ(global("titleTicks"), "3");
    tapStart();
    // Two more seconds pass. A timer still running would bring the count to 5.
    for (int i = 0; i < 20; ++i)
        scheduler->update(0.1f);
    EXPECT_EQ(global("titleTicks"), "3") << "the start tap stops the timer";
    // Clears what the script left in the scheduler before the scene is taken off stage.
    scheduler->unscheduleAll();
    director->getRunningScene()->onExit();
}

} // namespace
