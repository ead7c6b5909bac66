// The units' HP bars: fading in on a change and out 4 s later, the value
// animation, clamping, full and left-full callbacks of the fury bar, the
// bar of a dead unit, host following and decorations.
#include "src/battle/field/CRVLifeBar.h"
#include "src/battle/field/CRVBloodHost.h"
#include "src/battle/field/CRVBloodReservoir.h"
#include "src/battle/field/CRVLifeBarAuto.h"
#include "src/battle/field/CallBackPack.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

#include "CopyableTimer.h"

#include <gtest/gtest.h>

namespace {

// A unit with an HP record.
class BloodUnit : public engine::Node, public CRVBloodHost {
public:
    // The unit is handed over autoreleased: callers add it to a node and never release it
    // themselves. It needs an open pool, which the fixture holds.
    static BloodUnit* create(int hp, int maxHp) {
        auto* unit = new BloodUnit();
        unit->init();
        unit->hp = hp;
        unit->maxHp = maxHp;
        unit->autorelease();
        return unit;
    }
    engine::Node* getBloodHostNode() override { return this; }
    int getBloodCurrentHP() const override { return hp; }
    int getBloodMaxHP() const override { return maxHp; }
    // Open fields let a test change the HP without the bar being told, so that the following
    // refresh is what makes it notice.
    int hp = 0;
    int maxHp = 0;
};

using battle_test::CopyableTimer;

// Counts the callbacks it receives.
class Listener : public engine::Object {
public:
    void onFull() { ++full; }
    void onLeftFull() { ++leftFull; }
    int full = 0;
    int leftFull = 0;
};

class LifeBarTest : public ::testing::Test {
protected:
    // The Lua state and the class registration come first, because publishTemplate pushes its
    // sprite through them and the bars look their template up in the global state. No director
    // loop runs here, so the scene is entered by hand.
    void SetUp() override {
        L = luaL_newstate();
        g_pLuaState = L;
        Lunar<lua_CRVMultilayerBlood>::Register(L);
        m_pScene = engine::Scene::create();
        m_pScene->retain();
        m_pMap = engine::Node::create();
        m_pScene->addChild(m_pMap);
        m_pScene->onEnter();
    }
    // Undoes the setup in a fixed order: the scene leaves while the Lua state is still open, the
    // global pointer is cleared before the state is closed, and the template goes last because the
    // script global refers to it without keeping it alive.
    void TearDown() override {
        m_pScene->onExit();
        m_pScene->release();
        g_pLuaState = nullptr;
        lua_close(L);
        if (m_pTemplate) m_pTemplate->release();
    }

    // The scripts' template: 40 × 8 with a hidden "Grating" and full timers
    // tagged 1 to 3, hidden.
    void publishTemplate() {
        // The reference from new is the one m_pTemplate keeps until TearDown; the tests that never
        // publish leave the pointer null, which TearDown checks for.
        auto* sprite = new lua_CRVMultilayerBlood();
        sprite->setContentSize(engine::Size(40, 8));
        engine::Node* grating = engine::Node::create();
        grating->setStringTag("Grating");
        grating->setVisible(false);
        sprite->addChild(grating);
        // The tag is how a bar finds the timer of its colour: red takes 1 and yellow takes 3. All
        // start hidden, so a bar has to show the one it picks.
        for (int tag = 1; tag <= 3; ++tag) {
            CopyableTimer* timer = CopyableTimer::create();
            timer->setPercentage(100);
            timer->setVisible(false);
            sprite->addChild(timer, tag, tag);
        }
        // Pushing leaves the sprite on top of the Lua stack, and lua_setglobal pops it again, so
        // the stack ends as it began.
        sprite->pushMeToLua(L);
        lua_setglobal(L, CRVLifeBar::kTemplateGlobal);
        m_pTemplate = sprite; // the script's global does not own it
    }
    // Creates a bar and puts it on the map beside its unit, not under it, which is why a bar has
    // to follow its host's position. Tests that need pictures call publishTemplate first.
    CRVLifeBar* lifeBar(BloodUnit* unit, CRVLifeBar::emStyleType style = CRVLifeBar::kStylePlain,
                        CRVLifeBar::emColorType colour = CRVLifeBar::kColorRed) {
        CRVLifeBar* bar = CRVLifeBar::createBlood(unit, 1, style, colour);
        m_pMap->addChild(bar);
        return bar;
    }
    // Advances the shared scheduler in frames of dt. The slack of 0.0001 keeps rounding in the sum
    // from adding a frame: 10 / 60 s gives exactly 10 updates, a number the fury test counts on. A
    // time between frames is rounded up, so 0.31 s takes 19 updates.
    static void run(float seconds, float dt = 1 / 60.0f) {
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            scheduler->update(dt);
    }

    // Declared first, so destroyed last: autoreleased units and bars stay valid through the whole
    // of TearDown.
    engine::ThreadAutoreleasePool m_pool;
    lua_State* L = nullptr;
    engine::Scene* m_pScene = nullptr;
    engine::Node* m_pMap = nullptr;
    engine::Sprite* m_pTemplate = nullptr;
};

TEST_F(LifeBarTest, TheBarTakesItsPicturesFromACopyOfTheTemplate) {
    publishTemplate();
    BloodUnit* unit = BloodUnit::create(50, 100);
    m_pMap->addChild(unit);
    CRVLifeBar* grated = lifeBar(unit, CRVLifeBar::kStyleGrating, CRVLifeBar::kColorYellow);
    ASSERT_NE(grated->getProgressTimer(), nullptr);
    EXPECT_EQ(grated->getProgressTimer()->getTag(), 3);
    EXPECT_TRUE(grated->getProgressTimer()->isVisible());
    EXPECT_EQ(grated->getContentSize().width, 40);
    ASSERT_EQ(grated->getChildren().size(), 1u);
    engine::Node* copy = grated->getChildren()[0];
    // The copy sits in the middle of the 40 × 8 bar, at (20, 4).
    EXPECT_EQ(copy->getPosition().x, 20);
    EXPECT_EQ(copy->getPosition().y, 4);
    bool gratingShown = false;
    for (engine::Node* child : copy->getChildren())
        if (child->getStringTag() == "Grating") gratingShown = child->isVisible();
    EXPECT_TRUE(gratingShown);
    // The plain style leaves the template's "Grating" hidden; the template
    // itself is untouched.
    CRVLifeBar* plain = lifeBar(unit);
    for (engine::Node* child : plain->getChildren()[0]->getChildren())
        if (child->getStringTag() == "Grating") EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(plain->getProgressTimer()->getTag(), 1);
}

TEST_F(LifeBarTest, WithoutATemplateTheBarStaysEmptyAndIgnoresRefreshes) {
    BloodUnit* unit = BloodUnit::create(50, 100);
    m_pMap->addChild(unit);
    CRVLifeBar* bar = lifeBar(unit);
    EXPECT_EQ(bar->getProgressTimer(), nullptr);
    bar->refresh();
    // Longer than both the fade and the value animation, so a refresh that had any effect would be
    // visible by now.
    run(0.5f);
    EXPECT_FALSE(bar->isShown());
    EXPECT_EQ(bar->getOpacity(), 0);
    // A template that is no sprite counts as none.
    lua_pushinteger(L, 7);
    lua_setglobal(L, CRVLifeBar::kTemplateGlobal);
    EXPECT_EQ(lifeBar(unit)->getProgressTimer(), nullptr);
}

// A refresh fades the bar in over 0.2 s and eases the value over 0.3 s;
// with auto hide it fades out once more than 4 s have passed.
TEST_F(LifeBarTest, ARefreshShowsTheBarWhichHidesAgainAfterFourSeconds) {
    publishTemplate();
    BloodUnit* unit = BloodUnit::create(100, 100);
    m_pMap->addChild(unit);
    CRVLifeBar* bar = lifeBar(unit);
    // A new bar starts at its unit's share, here 100 of 100, so the easing that follows runs from
    // 100 down to 40.
    EXPECT_EQ(bar->getBarPercentage(), 100);
    unit->hp = 40;
    bar->refresh();
    EXPECT_TRUE(bar->isShown());
    run(0.1f);
    EXPECT_GT(bar->getOpacity(), 0);
    EXPECT_LT(bar->getOpacity(), 255);
    EXPECT_GT(bar->getBarPercentage(), 40);
    // At 0.35 s in total both the 0.2 s fade and the 0.3 s easing are over, so the end values can
    // be compared.
    run(0.25f);
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_NEAR(bar->getBarPercentage(), 40, 1e-3);
    // Brings the total to 3.85 s, just short of the limit; the next half second takes it to 4.35
    // s.
    run(3.5f);
    EXPECT_TRUE(bar->isShown()) << "4 s have not passed yet";
    run(0.5f);
    EXPECT_FALSE(bar->isShown());
    // The bar counts as hidden before it is fully transparent, so the fade gets its own time
    // before the opacity is checked.
    run(0.25f);
    EXPECT_EQ(bar->getOpacity(), 0);
}

TEST_F(LifeBarTest, WithAutoHideOffTheBarStaysVisible) {
    publishTemplate();
    BloodUnit* unit = BloodUnit::create(30, 100);
    m_pMap->addChild(unit);
    CRVLifeBar* bar = lifeBar(unit);
    bar->setAutoHide(false);
    // Switching auto hide off shows the bar at once, before a single frame has run.
    EXPECT_EQ(bar->getOpacity(), 255);
    // No refresh is called in this test: the bar arrives at its unit's 30 % without one.
    run(0.4f);
    EXPECT_NEAR(bar->getBarPercentage(), 30, 1e-3);
    run(10);
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_TRUE(bar->isShown());
}

// The shown share of HP against what the unit's record holds.
TEST_F(LifeBarTest, TheShareIsClampedAndAnEmptyMaximumShowsNothing) {
    publishTemplate();
    // Limits of the share: more HP than the maximum stops at 100, negative HP at 0, and a maximum
    // of 0 gives 0 instead of a division. 1 of 10000 is 0.01 % and shows as 0, while 10 of 10000
    // still shows as 0.1; the tolerance of 0.001 is fine enough to tell these apart.
    const struct {
        int hp, maxHp;
        float shown;
    } cases[] = {
        {150, 100, 100}, {50, 100, 50}, {1, 10000, 0}, {10, 10000, 0.1f}, {-5, 100, 0}, {50, 0, 0},
    };
    for (const auto& c : cases) {
        BloodUnit* unit = BloodUnit::create(c.hp, c.maxHp);
        m_pMap->addChild(unit);
        CRVLifeBar* bar = lifeBar(unit);
        bar->refresh();
        run(0.4f);
        EXPECT_NEAR(bar->getBarPercentage(), c.shown, 1e-3) << c.hp << "/" << c.maxHp;
    }
}

TEST_F(LifeBarTest, ADeadUnitsBarFadesOutAsSoonAsItShowsEmpty) {
    publishTemplate();
    BloodUnit* unit = BloodUnit::create(100, 100);
    m_pMap->addChild(unit);
    CRVLifeBar* bar = lifeBar(unit);
    // With the timed hiding off, the bar can disappear here through the empty rule alone.
    bar->setAutoHide(false);
    bar->setHideWhenEmpty(true);
    unit->hp = 0;
    bar->refresh();
    run(0.2f);
    EXPECT_TRUE(bar->isShown()) << "the value is still easing down";
    // 0.35 s after the refresh the 0.3 s easing has reached 0. The rule looks at the shown value
    // and not at the unit's HP, which was 0 from the start.
    run(0.15f);
    EXPECT_FALSE(bar->isShown());
    run(0.25f);
    EXPECT_EQ(bar->getOpacity(), 0);
}

// The HUD's fury bar: full once at the end of the animation, then on every
// frame while the fury stays at the maximum; left full once after a drop.
TEST_F(LifeBarTest, AFuryBarCallsBackWhenFullAndWhenItLeavesFull) {
    publishTemplate();
    BloodUnit* hero = BloodUnit::create(100, 100);
    m_pMap->addChild(hero);
    // Read through the lambda below by reference. The test just assigns to it and never calls
    // refresh; the bar notices the change by itself while frames run.
    float fury = 0;
    CRVLifeBarAuto* bar = CRVLifeBarAuto::createBlood(1, CRVLifeBar::kStylePlain, CRVLifeBar::kColorYellow);
    m_pMap->addChild(bar);
    bar->setAutoHide(false);
    bar->setBarPercentage(0);
    // The share is taken from the reader and the maximum of 200, not from the hero's HP: 100 of
    // 200 shows 50 although the hero has 100 of 100.
    bar->setHost(hero, 200, [&fury] { return fury; });
    // Starts with the test's own reference, and each of the two packs adds one, which makes the 3
    // counted near the end.
    auto* listener = new Listener();
    bar->setCallBack(CRVLifeBar::kFullCallBack, CallBackPack(listener, callfunc_selector(Listener::onFull)));
    bar->setCallBack(CRVLifeBar::kLeftFullCallBack,
                     CallBackPack(listener, callfunc_selector(Listener::onLeftFull)));
    fury = 100;
    run(0.5f);
    EXPECT_NEAR(bar->getBarPercentage(), 50, 1e-3);
    EXPECT_EQ(listener->full, 0);
    fury = 200;
    run(1 / 60.0f); // the change: an animation starts
    run(0.31f);     // it ends: full once; the frames after it each call again
    // The frame on which the easing ends depends on rounding, so the count so far is merely
    // required to be at least 1, and the ten frames after it are counted exactly.
    const int atEnd = listener->full;
    EXPECT_GE(atEnd, 1);
    run(10 / 60.0f);
    EXPECT_EQ(listener->full, atEnd + 10);
    EXPECT_TRUE(bar->wasFull());
    // A drop from 200 to 150 leaves the full state: one call for leaving, none for full, however
    // many frames the easing takes.
    fury = 150;
    run(0.4f);
    EXPECT_EQ(listener->leftFull, 1);
    EXPECT_EQ(listener->full, atEnd + 10);
    EXPECT_FALSE(bar->wasFull());
    // Leaving the scene deletes both packs and lets go of their target.
    EXPECT_EQ(listener->retainCount(), 3u);
    // The test still holds its own reference, so the listener can be read after the bar has let
    // go; the release below ends it.
    bar->removeFromParent();
    EXPECT_EQ(listener->retainCount(), 1u);
    listener->release();
}

TEST_F(LifeBarTest, TheBarFollowsItsHostFromTheRecordedOffset) {
    publishTemplate();
    engine::Node* layer = engine::Node::create();
    layer->setPosition(engine::Point(100, 50));
    m_pMap->addChild(layer);
    BloodUnit* unit = BloodUnit::create(10, 10);
    unit->setPosition(engine::Point(30, 20));
    layer->addChild(unit);
    CRVLifeBar* bar = lifeBar(unit);
    // The host lives in a shifted layer, so its place has to be converted to the bar's parent:
    // (100, 50) + (30, 20) = (130, 70).
    EXPECT_EQ(bar->hostPosInParent(), engine::Point(130, 70));
    bar->setPosition(engine::Point(130, 130));
    // Records the bar's distance from the host, (130, 130) - (130, 70) = (0, 60). The host then
    // moves to (180, 75) in the map, which puts the bar at (180, 135).
    bar->recordStartPos();
    unit->setPosition(engine::Point(80, 25));
    bar->updatePosition();
    EXPECT_EQ(bar->getPosition(), engine::Point(180, 135));
    bar->setActive(false);
    unit->setPosition(engine::Point(0, 0));
    bar->updatePosition();
    EXPECT_EQ(bar->getPosition(), engine::Point(180, 135)) << "an inactive bar stays";
}

TEST_F(LifeBarTest, DecorationsSitAroundTheBarByTheirRelativePosition) {
    BloodUnit* unit = BloodUnit::create(10, 10);
    CRVBloodReservoir* bar = CRVBloodReservoir::createBlood(unit, engine::Size(40, 6));
    // The expected place is the bar's centre (20, 3) plus the relative position times half the
    // summed sizes. The label of 10 × 5 is added at scale 2 and counts as 20 × 10, so (0, 1) gives
    // 3 + 8 = 11 for y and (1, 0) gives 20 + 30 = 50 for x.
    const struct {
        engine::Point relative;
        engine::Point at;
    } cases[] = {
        {{0, 1}, {20, 3 + (6 + 10) / 2.0f}},  // centred just above
        {{1, 0}, {20 + (40 + 20) / 2.0f, 3}}, // just right, centred vertically
        {{0, 0}, {20, 3}},
    };
    for (const auto& c : cases) {
        engine::Node* label = engine::Node::create();
        label->setContentSize(engine::Size(10, 5));
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        bar->addDecorate(label, c.relative, 2, 0);
        EXPECT_EQ(label->getPosition(), c.at) << c.relative.x << "," << c.relative.y;
    }
    // Unlike the bars from CRVLifeBar::createBlood, this one comes with a reference that the
    // caller has to give back.
    bar->release();
}

// The plain bar: its frame, background and value layers, its value as the
// value layer's x scale, and one initialisation only.
TEST_F(LifeBarTest, ThePlainBarScalesItsValueLayer) {
    BloodUnit* unit = BloodUnit::create(25, 100);
    m_pMap->addChild(unit);
    CRVBloodReservoir* bar = CRVBloodReservoir::createBlood(unit, engine::Size(42, 8));
    m_pMap->addChild(bar);
    ASSERT_NE(bar->getValueBar(), nullptr);
    // A border one point wide on all sides leaves 40 × 6 of the 42 × 8, starting at (1, 1).
    EXPECT_EQ(bar->getValueBar()->getContentSize(), engine::Size(40, 6));
    EXPECT_EQ(bar->getValueBar()->getPosition(), engine::Point(1, 1));
    EXPECT_EQ(bar->getOpacity(), 0);
    bar->setActive(true);
    bar->refresh();
    run(0.35f);
    // The plain bar's share is a fraction from 0 to 1, so 25 of 100 is 0.25 here where the
    // template bar would say 25.
    EXPECT_NEAR(bar->getBloodPercent(), 0.25f, 1e-4);
    EXPECT_EQ(bar->getOpacity(), 255);
    const std::size_t children = bar->getChildren().size();
    bar->onInit(engine::Size(10, 10));
    EXPECT_EQ(bar->getChildren().size(), children) << "a second initialisation adds nothing";
    // Takes effect without a frame being run: full, inactive and transparent, whatever the unit's
    // HP says.
    bar->reset();
    EXPECT_EQ(bar->getBloodPercent(), 1);
    EXPECT_FALSE(bar->isActive());
    EXPECT_EQ(bar->getOpacity(), 0);
    bar->release();
}

} // namespace
