// The units' decorations: the ground shadow, the bowstring and the action
// proxy.
#include "UnitsBattleFixture.h"

#include "src/battle/army/CRVActionProxy.h"
#include "src/battle/army/CRVBowstring.h"
#include "src/battle/army/CRVShadow.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds units from a small JSON table, hangs a shadow, a bowstring or an action proxy on them,
// and checks size, ownership and timing. The fixture prepares the unit table, a shared sprite
// frame and an assert hook before each test, and the hook gathers assert messages in a list that
// the bowstring tests read at their end. Time moves only when a test passes a step to update(), so
// delays are checked just before and just after they run out.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "big":{"sCustomArm":"unit","nType":1,"nNpcSize":2},
    "small":{"sCustomArm":"unit","nType":1,"nNpcSize":1},
    "spray":{"sCustomArm":"unit","nType":1},
    "bow":{"fPullDelayFight":0.2}
}})";

class DecorationsTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 40, 20)), "Shadow.png");
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                checks.push_back(message);
                return true;
            });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture while the script manager is shared between
        // tests, so it must be cleared before the fixture goes. The frame cache is shared too,
        // hence the removal by name.
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("Shadow.png");
        UnitsBattleTest::TearDown();
    }
    // ASSERT_EQ leaves only this helper when the load fails; the calling test runs on and would
    // then fail on its scales.
    void loadScene(const char* json) { ASSERT_EQ(CRVSpriteConfigManager::share()->load(json, 2, 2), 1); }

    // Messages in the order the asserts fired, so front() is the first one.
    std::vector<std::string> checks;
};

TEST(CRVShadowRiseTest, TheShadowShrinksTwelvePercentATileAndNeverBelowAFifth) {
    struct Case {
        float rise, lift, factor;
    };
    const float h = 50;
    // The expected values follow 1 - 0.12 x tiles, where tiles is the rise plus the lift beyond
    // 0.4 tiles, divided by h. For rise 25 and lift 45 that is (25 + 45 - 20) / 50 = 1 tile, so
    // 0.88. The floor of 0.2 is reached at about 333 pixels, which 330 and 340 bracket.
    const Case cases[] = {
        {0, 0, 1.0f},       {0, 20, 1.0f},   // plug-in point 40 up to 0.4 tiles: no shrink
        {0, 30, 0.976f},                     // 10 pixels above 0.4 tiles
        {50, 0, 0.88f},     {25, 45, 0.88f}, // a tile up; half a tile up and half a tile of lift over 0.4
        {330, 0, 0.208f},   {340, 0, 0.2f},  // the floor
        {5000, 5000, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CRVShadow::riseFactor(c.rise, c.lift, h), c.factor, 1e-4) << c.rise << ", " << c.lift;
}

TEST_F(DecorationsTest, TheShadowFitsTheUnitsWidthAndNamesItself) {
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, 1);
    CRVShadow* shadow = CRVShadow::createShadow(unit, "Shadow.png");
    ASSERT_NE(shadow, nullptr);
    // A 40 pixel box (a copy is scaled by 1.02) on 100 pixel tiles:
    // 0.408 x 1.2.
    EXPECT_NEAR(shadow->getScaleX(), 0.4896f, 1e-5);
    // The same factor as for x, although the frame is 40 by 20: the width alone decides, and the
    // shadow keeps its proportions.
    EXPECT_NEAR(shadow->getScaleY(), 0.4896f, 1e-5);
    EXPECT_EQ(shadow->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(shadow->getStringTag(), "soldier_Shadow");
    ASSERT_NE(shadow->getShadowSprite(), nullptr);
    EXPECT_EQ(shadow->getShadowSprite()->getPosition(), engine::Point(50, 50));
    EXPECT_TRUE(shadow->isActive());
    EXPECT_FALSE(shadow->isFollowingHost()); // no plug-in point 40
    // Without its frame there is no sprite, and nothing else breaks.
    CRVShadow* bare = CRVShadow::createShadow(unit, "NoSuchShadow.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getShadowSprite(), nullptr);
    // These two calls have no expectations of their own; they must simply cope with the null
    // sprite.
    bare->setDoubleShadow(1);
    bare->showSunShadow(false);
}

TEST_F(DecorationsTest, ShadowScaleBySizeTypeAndUnitSize) {
    loadScene(R"({"g":{"Scene":{"fBigShadowScale":1.5,"fSmallShadowScale":0.5}}})");
    lua_CRVSpriteAI* soldier = place("soldier", 500, 100, 1);
    lua_CRVSpriteAI* big = place("big", 600, 100, 1);
    lua_CRVSpriteAI* small = place("small", 700, 100, 1);
    CRVShadow* shadow = CRVShadow::createShadow(soldier, "Shadow.png");
    struct Case {
        int sizeType;
        lua_CRVSpriteAI* unit;
        float scale;
    };
    // Two factors are multiplied: one for the shadow's size type (1 small, 2 big) and one for the
    // nNpcSize of the unit passed in, which need not be the shadow's host. Size type 2 with the
    // small unit gives 1.5 x 0.5 = 0.75. A null unit, or one without nNpcSize, contributes 1.
    const Case cases[] = {
        {0, nullptr, 1.0f}, {1, nullptr, 0.5f}, {2, nullptr, 1.5f}, {2, big, 2.25f}, // big applied twice
        {1, small, 0.25f},  {0, big, 1.5f},     {2, small, 0.75f},  {0, soldier, 1.0f},
    };
    for (const Case& c : cases) {
        shadow->setSizeType(c.sizeType);
        EXPECT_FLOAT_EQ(shadow->getShadowScale(c.unit), c.scale) << c.sizeType;
    }
}

TEST_F(DecorationsTest, WithoutTheSceneItemEveryShadowScaleIsOne) {
    lua_CRVSpriteAI* big = place("big", 600, 100, 1);
    CRVShadow* shadow = CRVShadow::createShadow(big, "Shadow.png");
    // With the scene item of the previous test this pair would give 2.25, so a result of 1 shows
    // that both factors fall back.
    shadow->setSizeType(2);
    EXPECT_FLOAT_EQ(shadow->getShadowScale(big), 1.0f);
}

TEST_F(DecorationsTest, TheDoubleShadowOfTypeOneIsFainterAndSmaller) {
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, 1);
    CRVShadow* shadow = CRVShadow::createShadow(unit, "Shadow.png");
    shadow->setDoubleShadow(1);
    engine::Sprite* sprite = shadow->getShadowSprite();
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(shadow->getBaseScale(), 0.8f);
    // Asserted, not expected, because the next line indexes the second child.
    ASSERT_EQ(shadow->getChildren().size(), 2u);
    auto* second = dynamic_cast<engine::Sprite*>(shadow->getChildren()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->getScaleY(), 1.25f);
    EXPECT_EQ(second->getOpacity(), 50);
    EXPECT_GT(second->getPosition().y, sprite->getPosition().y);
}

TEST_F(DecorationsTest, ASecondDecorationTrashesTheFirst) {
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, 1);
    CRVShadow* shadow = CRVShadow::createShadow(unit, "Shadow.png");
    // The test adds the shadow to no parent, so it needs a reference of its own to survive
    // endFrame().
    shadow->retain();
    shadow->addDecorate("spray", CRVUnitShadow::DecorateToShadow, 3);
    lua_CRVSpriteAI* first = shadow->getDecorate();
    ASSERT_NE(first, nullptr);
    // Keeps the first decoration readable after the shadow drops it; without this the parent and
    // retain count below could be read from a freed object.
    first->retain();
    EXPECT_EQ(first->getParent(), shadow);
    shadow->addDecorate("spray", CRVUnitShadow::DecorateToHostParent, 3);
    EXPECT_NE(shadow->getDecorate(), first);
    EXPECT_EQ(first->getParent(), nullptr);
    endFrame();
    EXPECT_EQ(first->retainCount(), 1u); // only ours: the shadow let go
    first->release();
    EXPECT_TRUE(shadow->isDecorateToHostParent());
    // Asks for the other attachment mode on purpose: if the mode were stored before the plug-in is
    // found, the next check would fail.
    shadow->addDecorate("no such plugin", CRVUnitShadow::DecorateToShadow, 0);
    EXPECT_TRUE(shadow->isDecorateToHostParent()); // nothing made, nothing changed
    shadow->release();
}

TEST_F(DecorationsTest, BowstringPullsAtOnceOrAfterRateScaledTimeAndLoosesItsCycles) {
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, 1);
    CRVBowstring* string = CRVBowstring::create("bow");
    ASSERT_NE(string->getConfigItem(), nullptr);
    engine::Bone* body = unit->getBone("body");
    // One bone serves for all three points, since this test looks at states and timing, not at the
    // string's shape.
    string->setBones(body, body, body);
    string->setParentAndHost(unit);
    EXPECT_EQ(string->getParent(), unit);
    EXPECT_EQ(string->getZOrder(), 100);
    string->onEnter();
    string->show(true, 0);
    string->update(0.01f);
    EXPECT_EQ(string->getState(), CRVBowstring::Rest);

    string->pull(0);
    EXPECT_TRUE(string->isPulling());
    string->normal();
    // A slowed armature delays the pull: 0.2 s at rate 0.5 takes 0.4 s.
    unit->setAnimationRate(0.5f);
    string->pull(0.2f);
    // 0.3 s at rate 0.5 counts as 0.15 s, short of the 0.2 s delay; the next 0.11 s brings it to
    // 0.205 s.
    string->update(0.3f);
    EXPECT_EQ(string->getState(), CRVBowstring::Rest);
    string->update(0.11f);
    EXPECT_TRUE(string->isPulling());

    string->loose(2, 0.05f);
    string->update(0.1f);
    EXPECT_TRUE(string->isLoosing());
    EXPECT_TRUE(string->isVibrating());
    // The phase starts at two full turns and has not yet moved in the update that loosed the
    // string.
    EXPECT_FLOAT_EQ(string->getPhase(), 2 * 6.283185f);
    // Two cycles at 5.6 a second last 0.357 s.
    string->update(0.35f);
    EXPECT_TRUE(string->isVibrating());
    // The steps add up to 0.36 s, just past 0.357 s. The armature still runs at rate 0.5, so the
    // vibration uses unscaled time, unlike the delay of a pull.
    string->update(0.01f);
    EXPECT_FALSE(string->isVibrating());
    EXPECT_EQ(string->getPhase(), 0);

    // Loosing with no cycles ends the vibration at the next update.
    string->loose(0, 0.01f);
    // The delay runs out here and the vibration starts; even with no cycles it takes a further
    // update to end it.
    string->update(0.1f);
    EXPECT_TRUE(string->isVibrating());
    string->update(0.01f);
    EXPECT_FALSE(string->isVibrating());
    string->onExit();
    // With bones set, no point lookup may assert.
    EXPECT_TRUE(checks.empty());
}

TEST_F(DecorationsTest, ABowstringWithoutBonesAssertsAndUsesTheOrigin) {
    CRVBowstring* string = CRVBowstring::create("no such bow");
    EXPECT_EQ(string->getConfigItem(), nullptr);
    string->onEnter();
    string->show(true, 0);
    string->update(0.01f);
    // Multiplying by zero makes the expected value the zero point whatever the conversion returns.
    EXPECT_EQ(string->getCuspPoint(), string->convertToNodeSpace(engine::Point()) * 0.0f);
    EXPECT_FALSE(checks.empty());
    EXPECT_EQ(checks.front(), "getBowPoint ! null point");
    string->onExit();
    string->reset();
    // Unset is distinct from Rest, the state a shown string has before its first pull.
    EXPECT_EQ(string->getState(), CRVBowstring::Unset);
    EXPECT_FALSE(string->isActive());
}

TEST_F(DecorationsTest, TheActionProxyTakesTheArmatureRunsOnceAndGoes) {
    lua_CRVSpriteAI* unit = place("soldier", 500, 100, 1);
    EXPECT_EQ(CRVActionProxy::create(nullptr), nullptr);
    CRVActionProxy* proxy = CRVActionProxy::create(unit);
    ASSERT_NE(proxy, nullptr);
    // Creating the proxy moves the unit under it, so the map below receives the proxy and not the
    // unit.
    EXPECT_EQ(unit->getParent(), proxy);
    EXPECT_EQ(proxy->getHost(), unit);
    // The 40 pixel box of a copy (scaled by 1.02); the unit stands in its
    // middle.
    EXPECT_NEAR(proxy->getContentSize().width, 40.8f, 1e-4);
    EXPECT_NEAR(unit->getPosition().x, 20.4f, 1e-4);
    // The proxy needs a parent first, because losing that parent is how the loop below recognises
    // the end.
    m_pMap->addChild(proxy);
    proxy->onEnter();
    engine::Sequence* once = proxy->runActionOnce(engine::DelayTime::create(0.1f));
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->getTag(), CRVActionProxy::kActionTag);
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    // The 0.1 s delay needs about ten steps of 0.01 s; the limit of 20 leaves room and ends the
    // loop even if the proxy never goes.
    for (int i = 0; i < 20 && proxy->getParent(); ++i)
        actions->update(0.01f);
    EXPECT_EQ(proxy->getParent(), nullptr);
}

} // namespace
