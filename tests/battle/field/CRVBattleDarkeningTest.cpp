/*
 * Checks the dark layers laid over the battle map: their size and place, the counted fade in and
 * out, the short cut-in flash and the way they follow the camera. The fixture builds a 1000 x 500
 * window and a map shifted 200 to the left, then creates one layer on it. Tests start a fade and
 * step the director's scheduler by hand, so opacity changes only while run is executing. The count
 * of dark requests lives in the darkening object, while the flash is started through a static
 * call.
 */
#include "src/battle/field/CRVBattleDarkening.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/LayerColor.h"

#include <gtest/gtest.h>

using engine::Point;

namespace {

class DarkeningTest : public ::testing::Test {
protected:
    // The view has to be in place before the layer is created, since the layer takes its size and
    // centre from the window. There is no scene here, so map and layer are marked as running by
    // hand to let their actions advance.
    DarkeningTest() {
        m_view.setFrameSize(1000, 500);
        m_view.setDesignResolutionSize(1000, 500, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        m_map = engine::Node::create();
        m_map->setPosition(-200, 0);
        m_layer = CRVBattleDarkening::createLayerDark(m_map);
        m_map->addChild(m_layer, -1000);
        m_map->setRunning(true);
        m_layer->setRunning(true);
    }
    // The layer's actions stop while the director still exists, and the director lets go of the
    // view before the member m_view is destroyed.
    ~DarkeningTest() override {
        m_layer->stopAllActions();
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
        engine::Director::sharedDirector()->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    // Adding 0.5 rounds the step count, so 0.7 s gives 70 ticks even if the float division lands
    // just below 70.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i)
            engine::Director::sharedDirector()->getScheduler()->update(0.01f);
    }

    engine::GLView m_view;
    engine::Node* m_map = nullptr;
    engine::LayerColor* m_layer = nullptr;
    CRVBattleDarkening m_darkening;
};

TEST_F(DarkeningTest, ALayerCoversThreeFramesCentredOnTheWindow) {
    EXPECT_EQ(m_layer->getContentSize(), engine::Size(3000, 1500));
    EXPECT_EQ(m_layer->getOpacity(), 0);
    EXPECT_EQ(m_layer->getAnchorPoint(), Point(0.5f, 0.5f));
    // The window centre is (500, 250). The map stands at x -200, so the same point in map space is
    // 500 + 200 = 700.
    EXPECT_EQ(m_layer->getPosition(), Point(700, 250));
}

TEST_F(DarkeningTest, NestedDarkeningFadesOnlyAtTheOuterEdges) {
    struct Step {
        bool dark;
        int requests;
        int opacityAfter;
    };
    const Step steps[] = {
        {true, 1, 198},  // the first fades in
        {true, 2, 198},  // the second only counts
        {false, 1, 198}, // the first release only counts
        {false, 0, 0},   // the second fades out
    };
    for (const Step& s : steps) {
        // The request count goes 1, 2, 1, 0. Opacity moves on the step from 0 to 1 and on the step
        // from 1 to 0, and stays at 198 in between.
        m_darkening.setLayerDark(m_layer, m_map, s.dark);
        EXPECT_EQ(m_darkening.getDarkRequests(), s.requests);
        run(0.7f);
        EXPECT_EQ(m_layer->getOpacity(), s.opacityAfter) << s.requests;
    }
    // The opacity is raised by hand to make another fade out visible. The count stays at 0 instead
    // of going negative, so a later request would still be the first one.
    m_layer->setOpacity(50);
    m_darkening.setLayerDark(m_layer, m_map, false); // already 0: fades out again
    EXPECT_EQ(m_darkening.getDarkRequests(), 0);
    run(0.7f);
    EXPECT_EQ(m_layer->getOpacity(), 0);
}

TEST_F(DarkeningTest, ACutInFlashesInHalfItsTimeAtMostATenthAndRestarts) {
    CRVBattleDarkening::setCutInDark(m_layer, m_map, 0.1f);
    auto* flash =
        dynamic_cast<engine::Sequence*>(m_layer->getActionByTag(CRVBattleDarkening::kCutInActionTag));
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->getDuration(), 0.1f);
    // Half of 2 s would be 1 s, but the fade in is capped at 0.1 s, which is why the layer is
    // already near 230 after 0.11 s. The running flash is replaced, leaving one action on the
    // layer.
    CRVBattleDarkening::setCutInDark(m_layer, m_map, 2.0f);
    EXPECT_EQ(m_layer->numberOfRunningActions(), 1u);
    run(0.11f); // the first tick only starts the clock
    EXPECT_NEAR(m_layer->getOpacity(), 230, 3);
    run(1.95f);
    EXPECT_EQ(m_layer->getOpacity(), 0);
}

TEST_F(DarkeningTest, LayersFollowTheCameraOnTheMapEvenWhileItRides) {
    engine::Node* unit = engine::Node::create();
    unit->setPosition(900, 40);
    m_map->addChild(unit);
    engine::Node* camera = engine::Node::create();
    camera->setPosition(-3, 0);
    unit->addChild(camera);
    // The camera sits on a unit, so its own x of -3 is converted to map space: 900 - 3 = 897. The
    // layer's y is 250 and not the camera's 40. The second layer may be null.
    CRVBattleDarkening::syncDarkLayerPosByCamera(camera, m_map, m_layer, nullptr);
    EXPECT_FLOAT_EQ(m_layer->getPositionX(), 897);
    EXPECT_FLOAT_EQ(m_layer->getPositionY(), 250);
}

} // namespace
