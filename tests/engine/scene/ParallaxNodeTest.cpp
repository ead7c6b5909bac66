/*
 * Checks where the children of a parallax node show and what the node remembers about them. A
 * child added with a ratio and an offset appears at offset + node position * ratio, because its
 * own position is adjusted against the node's movement. A child added without them keeps its
 * position and moves along with the node.
 */
#include "engine/scene/ParallaxNode.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ParallaxNodeTest : public ::testing::Test {
protected:
    ~ParallaxNodeTest() override { PoolManager::sharedPoolManager()->getCurPool()->clear(); }
};

TEST_F(ParallaxNodeTest, ChildrenShowAtOffsetPlusPositionTimesRatio) {
    struct Case {
        Point ratio, offset, position, expectedWorld;
    };
    const Case cases[] = {
        {{1, 1}, {10, 20}, {100, 50}, {110, 70}},    // moves with the node
        {{0, 0}, {10, 20}, {100, 50}, {10, 20}},     // stays put
        {{0.5f, 1}, {0, 0}, {-200, 30}, {-100, 30}}, // half speed in x
    };
    for (const Case& c : cases) {
        ParallaxNode* parallax = ParallaxNode::create();
        Node* child = Node::create();
        parallax->addChild(child, 3, c.ratio, c.offset);
        parallax->setPosition(c.position);
        // For the half-speed case the world x is -200 * 0.5 = -100, so inside the node the child
        // must sit at -100 + 200 = 100. Nothing is visited in between: the child has to be in
        // place once setPosition returns.
        EXPECT_EQ(parallax->convertToWorldSpace(child->getPosition()), c.expectedWorld);
        EXPECT_EQ(child->getZOrder(), 3);
        EXPECT_EQ(parallax->getChildRatio(child), c.ratio);
        EXPECT_EQ(parallax->getChildOffset(child), c.offset);
    }
}

TEST_F(ParallaxNodeTest, PlainChildrenScrollWithTheNodeAndRemovedChildrenAreForgotten) {
    ParallaxNode* parallax = ParallaxNode::create();
    Node* plain = Node::create();
    plain->setPosition(5, 6);
    parallax->addChild(plain, 1);
    parallax->setPosition(100, 0);
    EXPECT_EQ(plain->getPosition(), Point(5, 6));
    EXPECT_EQ(parallax->getChildRatio(plain), Point(1, 1));

    Node* layer = Node::create();
    parallax->addChild(layer, 0, Point(0.5f, 0), Point(1, 2));
    parallax->removeChild(layer, false);
    // A removed child gets the same answers as one added without a ratio.
    EXPECT_EQ(parallax->getChildRatio(layer), Point(1, 1));
    EXPECT_EQ(parallax->getChildOffset(layer), PointZero);
    EXPECT_EQ(ParallaxNode::asParallaxNode(parallax), parallax);
    EXPECT_EQ(ParallaxNode::asParallaxNode(plain), nullptr);
}

} // namespace
