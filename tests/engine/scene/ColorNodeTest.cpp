/*
 * Checks how opacity and colour set on a node combine with those of its ancestors. A three-level
 * chain is built for each test; its top cascades both values, while the middle node does not until
 * a test turns it on. Each check separates the value a node was given from the displayed one,
 * which has to follow later changes to parents, flags and the tree.
 */
#include "engine/scene/ColorNode.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ColorNodeTest : public ::testing::Test {
protected:
    ColorNodeTest() {
        parent->setCascadeOpacityEnabled(true);
        parent->setCascadeColorEnabled(true);
        parent->addChild(child);
        child->addChild(grandchild);
    }
    ~ColorNodeTest() override {
        // The director and the pool are shared by the process, so both are emptied here to keep
        // nodes from reaching the next test.
        Director::sharedDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    ColorNode* parent = ColorNode::create();
    ColorNode* child = ColorNode::create();
    ColorNode* grandchild = ColorNode::create();
};

TEST_F(ColorNodeTest, CascadingParentsScaleTheDisplayedValues) {
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // 128 * 128 / 255 is 64.25, cut to 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The child does not cascade: its child keeps its own value.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setColor(Color3B{255, 128, 0});
    child->setColor(Color3B{128, 255, 255});
    // Each channel is scaled on its own: 128 * 255 / 255 = 128, 255 * 128 / 255 = 128 and 255 * 0
    // / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
}

TEST_F(ColorNodeTest, CascadeReachesDeeperWhenEveryLevelCascades) {
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(100);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100);
    child->setCascadeOpacityEnabled(false);
    // Only the middle link is cut: the child still shows 100, but its own child returns to full
    // opacity at once.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
}

TEST_F(ColorNodeTest, SwitchingCascadeOffRestoresTheChildren) {
    parent->setOpacity(0);
    parent->setColor(kBlack3B);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), kWhite3B);
}

TEST_F(ColorNodeTest, ReparentingTakesTheNewParentsValues) {
    parent->setOpacity(51);
    ColorNode* loose = ColorNode::create();
    loose->setOpacity(200);
    parent->addChild(loose);
    // 200 * 51 / 255 = 40, applied by addChild although the parent's opacity was set earlier.
    EXPECT_EQ(loose->getDisplayedOpacity(), 40);
    loose->removeFromParent();
    EXPECT_EQ(loose->getDisplayedOpacity(), 200);
}

} // namespace
