// Golden pictures of transitions at their midpoint and of a node through a
// wave grid, 128x128. VEK2_UPDATE_GOLDEN=1 rewrites the pictures under
// tests/engine/transitions/golden/ (look at them before committing).
#include "GoldenImage.h"
#include "TransitionFixture.h"

#include "engine/actions/GridBase.h"
#include "engine/actions/Shaky3D.h"
#include "engine/actions/StopGrid.h"
#include "engine/actions/Waves3D.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionFadeTR.h"
#include "engine/transitions/TransitionMoveInL.h"

#include <cmath>

namespace engine {
namespace {

// Each transition test goes the same way: between() starts the transition, frameAt() freezes it at
// a chosen progress, and the frame is checked at a few pixels before the whole picture is
// compared. The pixel checks tell what is wrong when a golden picture no longer matches.
class TransitionGoldenTest : public test::TransitionFixture {
protected:
    // Red with a black square, then blue with a white one.
    TransitionScene* between(TransitionScene* (*make)(float, Scene*)) {
        // The outgoing scene has to be running before replaceScene, so that the transition has
        // something to leave.
        run(colouredScene(Color4B{200, 0, 0, 255}, Color4B{0, 0, 0, 255}));
        TransitionScene* transition =
            make(1, colouredScene(Color4B{0, 0, 200, 255}, Color4B{255, 255, 255, 255}));
        director()->replaceScene(transition);
        return transition;
    }
    FramePixels frameAt(TransitionScene* transition, float p) {
        // Sets the progress directly instead of stepping the clock, so the picture does not depend
        // on timing. The pixels are read after the draw.
        transition->setProgress(p);
        director()->drawScene();
        return m_view.getEglContext()->readPixels();
    }
    static std::string golden(const char* name) {
        return std::string("tests/engine/transitions/golden/") + name + ".png";
    }
};

// Gives T::create the plain signature between() takes. Its address cannot be passed directly when
// it returns a T pointer, as function pointers do not convert that way.
template <class T> TransitionScene* make(float d, Scene* s) {
    return T::create(d, s);
}

// 71% of 128 is about 91 pixels, so the blue scene covers x = 4 while x = 120 still shows the red
// one. Pixels read as 0xRRGGBBAA, and 200 is 0xC8.
TEST_F(TransitionGoldenTest, MoveInFromTheLeftHalfWay) {
    TransitionScene* transition = between(make<TransitionMoveInL>);
    const FramePixels frame = frameAt(transition, 0.5f);
    // Eased out: at half time the incoming scene has come 71% of the way.
    EXPECT_EQ(test::pixelAt(frame, 120, 64), 0xC80000FFu);
    EXPECT_EQ(test::pixelAt(frame, 4, 64), 0x0000C8FFu);
    EXPECT_TRUE(test::matchesGolden(frame, golden("move_in_l_half")));
}

TEST_F(TransitionGoldenTest, CrossFadeHalfWay) {
    TransitionScene* transition = between(make<TransitionCrossFade>);
    const FramePixels frame = frameAt(transition, 0.5f);
    // This point lies outside both squares, so it mixes plain red and plain blue: half of 200 is
    // 100, with 2 allowed for rounding.
    const unsigned mixed = test::pixelAt(frame, 100, 100);
    EXPECT_NEAR(int(mixed >> 24), 100, 2);         // red halved
    EXPECT_NEAR(int((mixed >> 8) & 0xFF), 100, 2); // blue halved
    EXPECT_TRUE(test::matchesGolden(frame, golden("cross_fade_half")));
}

TEST_F(TransitionGoldenTest, FadeTilesTowardsTheUpperRightHalfWay) {
    TransitionScene* transition = between(make<TransitionFadeTR>);
    const FramePixels frame = frameAt(transition, 0.5f);
    // Rows count from the top of the picture, so y = 125 is near the lower edge.
    EXPECT_EQ(test::pixelAt(frame, 2, 125), 0x0000C8FFu); // lower left tile gone
    EXPECT_EQ(test::pixelAt(frame, 125, 2), 0xC80000FFu); // upper right tile whole
    EXPECT_TRUE(test::matchesGolden(frame, golden("fade_tr_half")));
}

TEST_F(TransitionGoldenTest, WavesThroughAGridAndStopGridDrawsPlainlyAgain) {
    Scene* scene = colouredScene(Color4B{40, 40, 120, 255}, Color4B{255, 255, 0, 255});
    // The last child added is the square. Moved and enlarged, it covers 32 to 96 both ways, so the
    // middle of the window is yellow.
    Node* content = scene->getChildren().back();
    content->setPosition(32, 32);
    content->setContentSize(Size(64, 64));
    run(scene);
    Waves3D* waves = Waves3D::create(2, GridSize{8, 8}, 2, 30);
    scene->runAction(waves);
    step(0); // starts the clock
    step(0.25f);
    ASSERT_NE(scene->getGrid(), nullptr);
    EXPECT_TRUE(scene->getGrid()->isActive());
    director()->drawScene();
    FramePixels frame = m_view.getEglContext()->readPixels();
    EXPECT_TRUE(test::matchesGolden(frame, golden("waves3d")));

    // The waves must end first, or they would go on working the grid that StopGrid switches off.
    scene->stopAllActions();
    scene->runAction(StopGrid::create());
    step(0.1f);
    // The grid stays attached to the scene and is merely inactive, so drawing has to check the
    // flag and not just the pointer.
    EXPECT_FALSE(scene->getGrid()->isActive());
    director()->drawScene();
    frame = m_view.getEglContext()->readPixels();
    // Without the waves the square has straight edges again: (64, 64) is inside it, and (20, 20)
    // shows the background, 40, 40, 120 in hex.
    EXPECT_EQ(test::pixelAt(frame, 64, 64), 0xFFFF00FFu);
    EXPECT_EQ(test::pixelAt(frame, 20, 20), 0x282878FFu);
}

TEST_F(TransitionGoldenTest, ShakyGridMovesEveryVertexWithinItsRangeAndCopiesKeepIt) {
    Scene* scene = colouredScene(Color4B{40, 40, 120, 255}, Color4B{255, 255, 0, 255});
    run(scene);
    Shaky3D* shaky = Shaky3D::create(1, GridSize{4, 3}, 5, false);
    scene->runAction(shaky);
    step(0);
    step(0.1f);
    auto* grid = dynamic_cast<Grid3D*>(scene->getGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getGridSize(), (GridSize{4, 3}));
    bool moved = false;
    // 4 x 3 cells have 5 x 4 corners, so both loops include their upper bound.
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 3; ++j) {
            const Vertex3F v = grid->vertex(i, j), o = grid->originalVertex(i, j);
            EXPECT_LE(std::abs(v.x - o.x), 5.0f);
            EXPECT_LE(std::abs(v.y - o.y), 5.0f);
            EXPECT_EQ(v.z, o.z); // no shaking in depth
            // Every limit above would also hold for a grid that was not touched, so at least one
            // vertex has to have moved.
            moved = moved || v.x != o.x || v.y != o.y;
        }
    }
    EXPECT_TRUE(moved);
    // The mesh spans the window.
    EXPECT_EQ(grid->originalVertex(4, 3).x, 128);
    EXPECT_EQ(grid->originalVertex(4, 3).y, 128);
    // Copied while the original is running; the copy must carry the range, the depth setting and
    // the grid size. The test owns it and releases it at the end.
    Shaky3D* copy = copyAction(shaky);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRange(), 5);
    EXPECT_FALSE(copy->getShakeZ());
    EXPECT_EQ(copy->getGridSize(), (GridSize{4, 3}));
    copy->release();
}

} // namespace
} // namespace engine
