// The multi-layer boss HP bar: layers from the scene layout and the rule
// item, the shown layer and its number, and the animation across layers.
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "TextKeepingLabel.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

namespace {

// The tests set the HP by writing m_value and then run frames; the bar reads it through the
// function given in bind(), so a change is seen at its next update.
class MultilayerBloodTest : public ::testing::Test {
protected:
    // A bar of `layers` layers beside its "Number" label, on a running scene.
    void SetUp() override {
        m_pScene = engine::Scene::create();
        // The scene comes autoreleased, so the fixture holds it, and the host node likewise, until
        // TearDown releases them.
        m_pScene->retain();
        m_pBar = new lua_CRVMultilayerBlood();
        m_pBar->autorelease();
        for (int tag = 1; tag <= kLayers; ++tag) {
            // The tag is also the z-order, so layer 3 is drawn over 2 and 2 over 1. layer() casts
            // the child with a tag to ProgressTimer without a check, so tags 1 to kLayers must
            // stay reserved for the layers.
            engine::ProgressTimer* layer = engine::ProgressTimer::create(engine::Sprite::create());
            layer->setType(engine::ProgressTimer::kTypeBar);
            m_pBar->addChild(layer, tag, tag);
        }
        engine::Node* vitreous = engine::Node::create();
        vitreous->setStringTag("Vitreous");
        m_pBar->addChild(vitreous, kLayers + 1, kLayers + 1);
        m_pLabel = engine::test::TextKeepingLabel::create("x");
        m_pLabel->setStringTag("Number");
        // The label starts hidden, so that seeing it after a binding proves that the bar showed
        // it. Its text "x" is the prefix that the layer number is added to.
        m_pLabel->setVisible(false);
        m_pScene->addChild(m_pBar);
        m_pScene->addChild(m_pLabel);
        m_pHost = engine::Node::create();
        m_pHost->retain();
        m_pScene->onEnter();
    }
    void TearDown() override {
        m_pScene->onExit();
        m_pScene->release();
        m_pHost->release();
        CRVSpriteConfigManager::share()->remove(2);
    }
    void bind(float maximum) {
        // The lambda keeps a pointer to the fixture, so the bar must not be updated after the
        // fixture is gone.
        m_pBar->setHost(m_pHost, maximum, [this] { return m_value; });
    }
    // Frames of the bar's poll and of the actions.
    void run(float seconds, float dt = 0.01f) {
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        // A step of no time first reaches the actions that a binding has started.
        actions->update(0);
        // The margin keeps rounding in the sum of dt from adding a frame: 0.02 seconds at 0.01 are
        // two frames. The bar polls before the actions move, so a change it finds can begin to
        // animate in the same frame.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            m_pBar->update(dt);
            actions->update(dt);
        }
    }
    float layer(int tag) const {
        return static_cast<engine::ProgressTimer*>(m_pBar->getChildByTag(tag))->getPercentage();
    }

    static constexpr int kLayers = 3;
    engine::ThreadAutoreleasePool m_pool;
    engine::Scene* m_pScene = nullptr;
    lua_CRVMultilayerBlood* m_pBar = nullptr;
    engine::test::TextKeepingLabel* m_pLabel = nullptr;
    engine::Node* m_pHost = nullptr;
    float m_value = 0;
};

// Maximum 3000 in three layers of 1000: the value's layer, its fill and
// the number; a boundary belongs to the upper layer.
TEST_F(MultilayerBloodTest, TheFirstBindingShowsTheValueAtOnce) {
    // 2500 fills two layers and half of the third. 1000 is the boundary: layer 2 is shown, but
    // still empty, above a full layer 1. 3500 is held at three full layers, and at 0 the label
    // keeps the prefix without a number.
    const struct {
        float value;
        int shown;
        float fills[kLayers];
        const char* text;
    } cases[] = {
        {2500, 3, {100, 100, 50}, "x3"},  {1000, 2, {100, 0, 0}, "x2"}, {3000, 3, {100, 100, 100}, "x3"},
        {3500, 3, {100, 100, 100}, "x3"}, // above the maximum by less than a layer
        {0, 1, {0, 0, 0}, "x"},
    };
    // Undoes the SetUp that the framework has already run. The loop then pairs its own calls, and
    // the SetUp after it leaves something for the framework's TearDown to release.
    TearDown(); // a fresh bar per case
    for (const auto& c : cases) {
        SetUp();
        m_value = c.value;
        bind(3000);
        EXPECT_TRUE(m_pLabel->isVisible());
        EXPECT_EQ(m_pBar->getLayerCount(), 3);
        run(0.02f);
        EXPECT_EQ(m_pBar->getShownLayer(), c.shown) << c.value;
        for (int tag = 1; tag <= kLayers; ++tag)
            EXPECT_NEAR(layer(tag), c.fills[tag - 1], 0.01f) << c.value;
        EXPECT_EQ(m_pLabel->getString(), c.text) << c.value;
        TearDown();
    }
    SetUp();
}

TEST_F(MultilayerBloodTest, ADropEmptiesTheUpperLayersInAboutTheBaseTime) {
    m_value = 2500;
    bind(3000);
    run(0.02f);
    // The drop of 2000 crosses two boundaries: the half of layer 3, all of layer 2 and half of
    // layer 1 have to empty.
    m_value = 500;
    run(0.01f);
    EXPECT_EQ(m_pLabel->getString(), "x1") << "the number changes at the start";
    EXPECT_GT(layer(3), 0.0f) << "the change animates";
    run(0.2f);
    // Layers 3 and 2 held 50 and 100 before the drop, so a sum below 150 shows that they are
    // emptying.
    EXPECT_LT(layer(3) + layer(2), 150.0f);
    run(0.15f);
    EXPECT_NEAR(layer(3), 0, 0.01f);
    EXPECT_NEAR(layer(2), 0, 0.01f);
    EXPECT_NEAR(layer(1), 50, 0.01f);
    // Empty: once the animation ends, the prefix alone.
    m_value = 0;
    run(0.4f);
    EXPECT_NEAR(layer(1), 0, 0.01f);
    EXPECT_EQ(m_pLabel->getString(), "x");
}

TEST_F(MultilayerBloodTest, ARiseFillsTheLowerLayersFirst) {
    m_value = 200;
    bind(3000);
    run(0.02f);
    // 2900 is two full layers and 900 of the third, which makes 90 percent.
    m_value = 2900;
    run(0.4f);
    EXPECT_NEAR(layer(1), 100, 0.01f);
    EXPECT_NEAR(layer(2), 100, 0.01f);
    EXPECT_NEAR(layer(3), 90, 0.01f);
    EXPECT_EQ(m_pLabel->getString(), "x3");
}

TEST_F(MultilayerBloodTest, ValuesAboveTheMaximumByAWholeLayerAreIgnored) {
    m_value = 1500;
    bind(3000);
    run(0.02f);
    // 4000 is the maximum of 3000 plus one whole layer of 1000, and from there on a value is
    // dropped. The bar keeps showing 1500, which is layer 2 half full.
    m_value = 4000;
    run(0.4f);
    EXPECT_EQ(m_pBar->getShownLayer(), 2);
    EXPECT_NEAR(layer(2), 50, 0.01f);
}

TEST_F(MultilayerBloodTest, TheRuleItemChoosesTheLayers) {
    CRVSpriteConfigManager::share()->load(R"({"g":{"BossBlood":{"nNumDivide_3":5000,"nNumDivide_2":1000}}})",
                                          2, 2);
    // The rule is set before the binding, which works out the layers. The maximum of 3000 does not
    // reach the 5000 for three layers but does reach the 1000 for two, so layer 3 is hidden and
    // each of the others stands for 1500.
    m_pBar->setLayerRule(CRVSpriteConfigManager::share()->getSpriteConfig(2)->find("BossBlood"));
    m_value = 3000;
    bind(3000);
    EXPECT_EQ(m_pBar->getLayerCount(), 2);
    EXPECT_FALSE(m_pBar->getChildByTag(3)->isVisible());
    EXPECT_TRUE(m_pBar->getChildByTag(2)->isVisible());
    run(0.02f);
    EXPECT_EQ(m_pLabel->getString(), "x2");
}

TEST_F(MultilayerBloodTest, WithoutARuleItemEveryLayerIsUsed) {
    bind(100);
    EXPECT_EQ(m_pBar->getLayerCount(), 3);
}

TEST_F(MultilayerBloodTest, ASecondBindingAnimates) {
    m_value = 3000;
    bind(3000);
    run(0.02f);
    m_value = 1500;
    // A new binding does not jump to its value as the first one does: layer 3 is still partly
    // filled after one frame, and the bar reaches 1500 later.
    bind(3000);
    run(0.01f);
    EXPECT_GT(layer(3), 0.0f);
    run(0.4f);
    EXPECT_NEAR(layer(2), 50, 0.01f);
}

TEST_F(MultilayerBloodTest, WithTheNumberOffTheLabelIsLeftAlone) {
    // Switched off before the binding, since that is when the label would be shown.
    m_pBar->setShowNumber(false);
    m_value = 150;
    bind(200);
    run(0.02f);
    EXPECT_FALSE(m_pLabel->isVisible());
    EXPECT_EQ(m_pLabel->getString(), "x");
}

// A bar without children can still be bound and updated. It has no layers and no current layer
// bar, and its shown layer stays at -1.
TEST(MultilayerBloodInertTest, WithoutTheLayerRootTheBarStaysInert) {
    engine::ThreadAutoreleasePool pool;
    auto* bar = new lua_CRVMultilayerBlood();
    bar->autorelease();
    engine::Node* host = engine::Node::create();
    bar->setHost(host, 100, [] { return 50.0f; });
    EXPECT_EQ(bar->getLayerCount(), 0);
    EXPECT_EQ(bar->getCurrentLayerBar(), nullptr);
    bar->update(0.1f);
    EXPECT_EQ(bar->getShownLayer(), -1);
}

} // namespace

#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/sprite/TextureCache.h"

namespace {

// Two layers of 1000 at 1500: the green top layer half full over the full
// red one. VEK2_UPDATE_GOLDEN=1 rewrites tests/battle/field/golden/.
class MultilayerBloodGoldenTest : public engine::test::GLContextTest {};

// Compares the drawn bar with a stored picture, which needs a real GL context. The maximum of 2000
// over two layers puts 1500 in the middle of the upper one.
TEST_F(MultilayerBloodGoldenTest, TheTopLayerHalfFullOverTheOneBelow) {
    engine::ThreadAutoreleasePool pool;
    const std::string cells = engine::test::writeCellMap(engine::test::makeTempDir("boss_bar"));
    engine::Scene* scene = engine::Scene::create();
    auto* bar = new lua_CRVMultilayerBlood();
    bar->autorelease();
    // Two cells of 8 by 8 that lie side by side in the same sheet.
    const engine::Rect red(0, 0, 8, 8), green(8, 0, 8, 8);
    for (int tag = 1; tag <= 2; ++tag) {
        engine::ProgressTimer* layer =
            engine::ProgressTimer::create(engine::Sprite::create(cells, tag == 1 ? red : green));
        layer->setType(engine::ProgressTimer::kTypeBar);
        // With the midpoint at the left edge and a change rate along x alone, the bar grows from
        // left to right at full height. The scales then make it 96 by 16 from the 8 by 8 cell.
        layer->setMidpoint(engine::Point(0, 0.5f));
        layer->setBarChangeRate(engine::Point(1, 0));
        layer->setScaleX(12);
        layer->setScaleY(2);
        layer->setPosition(64, 64);
        bar->addChild(layer, tag, tag);
    }
    engine::Node* vitreous = engine::Node::create();
    vitreous->setStringTag("Vitreous");
    bar->addChild(vitreous, 3, 3);
    scene->addChild(bar);
    scene->onEnter();
    // This is the first binding, so the value is shown at once and two short steps are enough
    // before drawing.
    bar->setHost(engine::Node::create(), 2000, [] { return 1500.0f; });
    engine::Director::sharedDirector()->getActionManager()->update(0);
    engine::Director::sharedDirector()->getActionManager()->update(0.01f);
    EXPECT_EQ(bar->getShownLayer(), 2);
    beginFrame();
    // Draws the bar alone, so nothing else of the scene can change the picture.
    bar->visit();
    m_context->present();
    EXPECT_TRUE(engine::test::matchesGolden(m_context->readPixels(),
                                            "tests/battle/field/golden/boss_bar_two_layers.png"));
    scene->onExit();
    // Drops the cached textures while the test's GL context is still there to free them.
    engine::TextureCache::purgeSharedTextureCache();
}

} // namespace
