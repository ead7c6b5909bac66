/*
 * Checks two value helpers: parsing points, sizes and rects from text, where malformed text gives
 * a default value instead of an error, and affine transforms, where the order of composition
 * matters. Results are compared exactly, except after a round trip through an inverse, where float
 * rounding calls for a tolerance.
 */
#include "engine/base/Geometry.h"
#include "engine/base/AffineTransform.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

TEST(Geometry, FromStringTable) {
    struct Case {
        const char* text;
        Rect expected;
    } cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {" { { -1.5 , 2 } , { 3 , 4e1 } } ", {-1.5f, 2, 3, 40}},
        {"{{1,2},{3}}", {}},
        {"{{1,2},{3,4}", {}},
        {"garbage", {}},
        {"", {}},
        {"{{a,2},{3,4}}", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectFromString(c.text), c.expected) << c.text;
    EXPECT_EQ(pointFromString("{3,-4}"), Point(3, -4));
    EXPECT_EQ(pointFromString("{3,-4,5}"), Point());
    EXPECT_EQ(sizeFromString("{10, 20}"), Size(10, 20));
}

TEST(AffineTransform, ConcatAndInvertRoundTrip) {
    AffineTransform t = AffineTransform::identity().translate(10, 5).rotate(0.5f).scale(2, 3);
    AffineTransform inv = t.invert();
    Point p(7, -3);
    Point back = inv.apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    AffineTransform moveRight = AffineTransform::identity().translate(1, 0);
    AffineTransform doubleIt = AffineTransform::identity().scale(2, 2);
    // concat applies the left transform first.
    EXPECT_EQ(moveRight.concat(doubleIt).apply(Point(0, 0)), Point(2, 0));
    // Doubling leaves the origin at (0, 0), so the later move alone shows: (1, 0). In the other
    // order the move to (1, 0) is doubled to (2, 0).
    EXPECT_EQ(doubleIt.concat(moveRight).apply(Point(0, 0)), Point(1, 0));
}
