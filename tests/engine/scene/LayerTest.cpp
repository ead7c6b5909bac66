/*
 * Checks layers against a window of 1366 x 768 and against the director's touch and keypad
 * dispatchers. The fixture hands its own view to the shared director before a test and purges the
 * director afterwards, so registrations do not leak into the next test. Tests call onEnter and
 * onExit by hand in place of a running scene, then ask the dispatcher or read the layer's vertex
 * and colour arrays.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/director/TouchHandler.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class LayerTest : public ::testing::Test {
protected:
    LayerTest() {
        view.setFrameSize(1366, 768);
        Director::sharedDirector()->setOpenGLView(&view);
    }
    // Runs before the member view is destroyed, so the director is purged while its view still
    // exists. Clearing the pool then drops the references of autoreleased nodes.
    ~LayerTest() override {
        Director::sharedDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    TouchDispatcher* touches() { return Director::sharedDirector()->getTouchDispatcher(); }
    GLView view;
};

TEST_F(LayerTest, ScenesAndLayersFillTheWindow) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    for (Node* n : {static_cast<Node*>(scene), static_cast<Node*>(layer)}) {
        EXPECT_EQ(n->getContentSize(), Size(1366, 768));
        EXPECT_EQ(n->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        // A centre anchor that counted for position would shift the node by (-683, -384); ignored,
        // it leaves the corner on the world origin.
        EXPECT_EQ(n->convertToWorldSpace(PointZero), PointZero);
    }
}

TEST_F(LayerTest, TouchEnabledLayersRegisterWhileRunning) {
    Layer* layer = Layer::create();
    layer->setIsTouchEnabled(true);
    // Before onEnter the setting is only remembered, and no handler exists yet.
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
    layer->onEnter();
    TouchHandler* handler = touches()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 0);
    EXPECT_EQ(touches()->getStandardHandlers()->count(), 1u);
    layer->setIsTouchEnabled(false);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
    // Enabled again while running, so that onExit has a handler to take away.
    layer->setIsTouchEnabled(true);
    layer->onExit();
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
}

TEST_F(LayerTest, KeypadEnabledLayersRegisterWhileRunning) {
    KeypadDispatcher* keypad = Director::sharedDirector()->getKeypadDispatcher();
    Layer* layer = Layer::create();
    layer->setKeypadEnabled(true);
    layer->onEnter();
    EXPECT_TRUE(keypad->isRegistered(layer));
    layer->onExit();
    EXPECT_FALSE(keypad->isRegistered(layer));
}

TEST_F(LayerTest, LayerColorKeepsItsQuadInStepWithSizeAndColour) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 51, 102}, 100, 50);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_EQ(layer->getOpacity(), 102);
    const Vertex3F* v = layer->getSquareVertices();
    // Corner 3 is the top right one; 1 is bottom right and 2 top left.
    EXPECT_EQ(v[3].x, 100);
    EXPECT_EQ(v[3].y, 50);
    // Colours are held as floats: 102 / 255 = 0.4 for alpha and 51 / 255 = 0.2 for blue.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 0.4f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[2].b, 0.2f);
    layer->changeWidthAndHeight(30, 40);
    EXPECT_EQ(layer->getSquareVertices()[1].x, 30);
    EXPECT_EQ(layer->getSquareVertices()[2].y, 40);
    layer->setOpacity(255);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 1.0f);
    EXPECT_EQ(LayerColor::create()->getContentSize(), Size(1366, 768));
}

TEST_F(LayerTest, LayerGradientRunsFromStartToEndAlongItsVector) {
    LayerGradient* layer = LayerGradient::create(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 0});
    // This pointer is read again after the setters below, so the layer must rewrite its colours in
    // place.
    const Color4F* c = layer->getSquareColors();
    // Default vector (0, -1): start at the top corners, end at the bottom ones.
    EXPECT_FLOAT_EQ(c[2].r, 1.0f);
    EXPECT_FLOAT_EQ(c[3].a, 1.0f);
    EXPECT_FLOAT_EQ(c[0].b, 1.0f);
    EXPECT_FLOAT_EQ(c[1].a, 0.0f);
    layer->setVector(Point(1, 0));
    // Left to right: start on the left.
    EXPECT_FLOAT_EQ(c[0].r, 1.0f);
    EXPECT_FLOAT_EQ(c[1].r, 0.0f);
    // The end alpha was 0; raising it first means the zero below can come only from the layer's
    // own opacity.
    layer->setEndOpacity(255);
    layer->setOpacity(0);
    EXPECT_FLOAT_EQ(c[1].a, 0.0f);
}

} // namespace
