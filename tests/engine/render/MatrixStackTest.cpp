/*
 * Checks matrix results by transforming points rather than comparing elements, so the tests fix
 * the conventions callers see: the clip-space range, the order of a product and what push and pop
 * keep. The stack test uses its own local stack and leaves the shared ones alone.
 */
#include "engine/render/MatrixStack.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MatrixStackTest, OrthoMapsTheDesignRectangleToClipSpace) {
    Mat4 m = Mat4::ortho(0, 1366, 0, 768, -1024, 1024);
    Point lowerLeft = m.transformPoint({0, 0});
    Point upperRight = m.transformPoint({1366, 768});
    Point centre = m.transformPoint({683, 384});
    EXPECT_FLOAT_EQ(lowerLeft.x, -1);
    EXPECT_FLOAT_EQ(lowerLeft.y, -1);
    EXPECT_FLOAT_EQ(upperRight.x, 1);
    EXPECT_FLOAT_EQ(upperRight.y, 1);
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
}

TEST(MatrixStackTest, AffineProductAppliesTheRightHandSideFirst) {
    AffineTransform move = AffineTransform::identity().translate(10, 0);
    AffineTransform scale = AffineTransform::identity().scale(2, 2);
    // Scaling comes first: (1, 1) becomes (2, 2), then moves to (12, 2). The opposite order would
    // give x = 22.
    Mat4 m = Mat4::fromAffine(move) * Mat4::fromAffine(scale);
    Point p = m.transformPoint({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
}

TEST(MatrixStackTest, PushPopRestoresAndLastPopResets) {
    MatrixStack s;
    s.multiply(Mat4::translation(5, 0, 0));
    // The pushed level starts as a copy of the one below, which is why the next translation adds
    // up to (5, 7).
    s.push();
    s.multiply(Mat4::translation(0, 7, 0));
    EXPECT_EQ(s.depth(), 2u);
    EXPECT_EQ(s.top().transformPoint({0, 0}), Point(5, 7));
    s.pop();
    EXPECT_EQ(s.top().transformPoint({0, 0}), Point(5, 0));
    s.pop(); // unbalanced: logged, back to identity rather than empty
    EXPECT_EQ(s.depth(), 1u);
    EXPECT_TRUE(s.top() == Mat4::identity());
}

} // namespace
} // namespace engine
