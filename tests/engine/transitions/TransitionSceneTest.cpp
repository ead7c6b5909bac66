// Transitions between two scenes: both run while it lasts, touches are not
// dispatched, and at its end the incoming scene replaces it.
#include "TransitionFixture.h"

#include "engine/director/TouchDispatcher.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/transitions/TransitionFadeBL.h"
#include "engine/transitions/TransitionFadeDown.h"
#include "engine/transitions/TransitionFadeTR.h"
#include "engine/transitions/TransitionFadeUp.h"
#include "engine/transitions/TransitionFlipAngular.h"
#include "engine/transitions/TransitionFlipX.h"
#include "engine/transitions/TransitionFlipY.h"
#include "engine/transitions/TransitionMoveInB.h"
#include "engine/transitions/TransitionMoveInL.h"
#include "engine/transitions/TransitionMoveInR.h"
#include "engine/transitions/TransitionMoveInT.h"
#include "engine/transitions/TransitionRotoZoom.h"
#include "engine/transitions/TransitionShrinkGrow.h"
#include "engine/transitions/TransitionSlideInB.h"
#include "engine/transitions/TransitionSlideInL.h"
#include "engine/transitions/TransitionSlideInR.h"
#include "engine/transitions/TransitionSlideInT.h"
#include "engine/transitions/TransitionSplitCols.h"
#include "engine/transitions/TransitionSplitRows.h"
#include "engine/transitions/TransitionTurnOffTiles.h"
#include "engine/transitions/TransitionZoomFlipAngular.h"
#include "engine/transitions/TransitionZoomFlipX.h"
#include "engine/transitions/TransitionZoomFlipY.h"

#include <cmath>
#include <functional>

namespace engine {
namespace {

// Counts what the director and the transition tell it.
class CountingScene : public Scene {
public:
    // The counters never go back to zero, so a hook that runs twice shows as 2, and a test can
    // tell "entered once" from "entered again after the transition".
    int entered = 0, entranceFinished = 0, exitStarted = 0, exited = 0, cleanedUp = 0;
    // Like the other overrides here, this calls Scene's version before it counts. Dropping that
    // call would skip the scene's own handling, and checks such as isRunning() would no longer
    // describe a working scene.
    void onEnter() override {
        Scene::onEnter();
        ++entered;
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        ++entranceFinished;
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        ++exitStarted;
    }
    void onExit() override {
        Scene::onExit();
        ++exited;
    }
    void cleanup() override {
        Scene::cleanup();
        ++cleanedUp;
    }
};

// The reference from new goes to the autorelease pool, so the caller owns nothing. A test that
// looks at the scene after the director has dropped it must retain it first and release it at the
// end.
CountingScene* countingScene() {
    auto* scene = new CountingScene();
    scene->init();
    scene->autorelease();
    return scene;
}

using TransitionMaker = std::function<TransitionScene*(float, Scene*)>;

// Hides the concrete class behind one signature, so transitions of different classes fit in one
// table. Only duration and scene are passed; a flip's orientation or a fade's colour stays at what
// the two-argument create gives.
template <class T> TransitionMaker maker() {
    return [](float d, Scene* s) -> TransitionScene* { return T::create(d, s); };
}

// The name exists only for SCOPED_TRACE: without it, a failure inside a loop would not say which
// transition it came from.
struct Kind {
    const char* name;
    TransitionMaker make;
};

// Two tests walk this table, so a class added here is covered by both. The entries hold only
// makers; no transition is built until a test calls one while a scene is running.
const Kind kKinds[] = {
    {"RotoZoom", maker<TransitionRotoZoom>()},
    {"MoveInL", maker<TransitionMoveInL>()},
    {"MoveInR", maker<TransitionMoveInR>()},
    {"MoveInT", maker<TransitionMoveInT>()},
    {"MoveInB", maker<TransitionMoveInB>()},
    {"SlideInL", maker<TransitionSlideInL>()},
    {"SlideInR", maker<TransitionSlideInR>()},
    {"SlideInB", maker<TransitionSlideInB>()},
    {"SlideInT", maker<TransitionSlideInT>()},
    {"ShrinkGrow", maker<TransitionShrinkGrow>()},
    {"FlipX", maker<TransitionFlipX>()},
    {"FlipY", maker<TransitionFlipY>()},
    {"FlipAngular", maker<TransitionFlipAngular>()},
    {"ZoomFlipX", maker<TransitionZoomFlipX>()},
    {"ZoomFlipY", maker<TransitionZoomFlipY>()},
    {"ZoomFlipAngular", maker<TransitionZoomFlipAngular>()},
    {"CrossFade", maker<TransitionCrossFade>()},
    {"TurnOffTiles", maker<TransitionTurnOffTiles>()},
    {"SplitCols", maker<TransitionSplitCols>()},
    {"SplitRows", maker<TransitionSplitRows>()},
    {"FadeTR", maker<TransitionFadeTR>()},
    {"FadeBL", maker<TransitionFadeBL>()},
    {"FadeUp", maker<TransitionFadeUp>()},
    {"FadeDown", maker<TransitionFadeDown>()},
    {"Fade", maker<TransitionFade>()},
};

class TransitionSceneTest : public test::TransitionFixture {};

TEST_F(TransitionSceneTest, BothScenesRunUntilTheIncomingOneReplacesTheTransition) {
    CountingScene* out = countingScene();
    CountingScene* in = countingScene();
    out->retain(); // looked at after the director lets go of it
    run(out);
    // Lasts one second. The two steps of 0.6 s below fall on either side of that end: 0.6 is short
    // of it, 1.2 is past it.
    TransitionScene* transition = TransitionFade::create(1, in);
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    // While it lasts, the transition is itself the director's running scene, and the two real
    // scenes run beneath it.
    EXPECT_EQ(director()->getRunningScene(), transition);
    // The outgoing scene is told its exit starts but still runs; the
    // incoming one has entered; touches wait.
    EXPECT_TRUE(out->isRunning());
    EXPECT_EQ(out->exitStarted, 1);
    EXPECT_EQ(out->exited, 0);
    EXPECT_TRUE(in->isRunning());
    EXPECT_EQ(in->entered, 1);
    // Entering and finishing the entrance are separate events: the second stays at 0 until the
    // transition is over.
    EXPECT_EQ(in->entranceFinished, 0);
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents());
    director()->drawScene();

    step(0.6f);
    EXPECT_EQ(director()->getRunningScene(), transition);
    step(0.6f);
    EXPECT_EQ(director()->getRunningScene(), in);
    // Reading out here relies on the retain at the top, as the director has already cleaned it up.
    EXPECT_FALSE(out->isRunning());
    EXPECT_EQ(out->exited, 1);
    EXPECT_EQ(out->cleanedUp, 1);
    EXPECT_TRUE(in->isRunning());
    EXPECT_EQ(in->entered, 1); // not entered a second time
    EXPECT_EQ(in->entranceFinished, 1);
    // The incoming scene passes from the transition to the director without an exit and a new
    // entry, so whatever it started on entering goes on undisturbed.
    EXPECT_EQ(in->exited, 0);
    EXPECT_TRUE(in->isVisible());
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    out->release();
}

TEST_F(TransitionSceneTest, EveryKindDrawsAndEndsInTheIncomingScene) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Scene* out = test::TransitionFixture::colouredScene(Color4B{200, 0, 0, 255}, Color4B{0, 0, 0, 255});
        Scene* in =
            test::TransitionFixture::colouredScene(Color4B{0, 0, 200, 255}, Color4B{255, 255, 255, 255});
        out->retain(); // looked at after the director lets go of it
        // On the first pass nothing runs yet, so the director has to be started. On later passes
        // the previous kind's incoming scene is still running and is replaced.
        if (director()->getRunningScene())
            director()->replaceScene(out);
        else
            run(out);
        TransitionScene* transition = kind.make(0.5f, in);
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
        // Four steps of 0.2 s make 0.8 s against a duration of 0.5 s, so each kind is past its end
        // when the loop stops. The draws in between exercise the rendering at several stages.
        for (int i = 0; i < 4; ++i) {
            director()->drawScene();
            step(0.2f);
        }
        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_FALSE(out->isRunning());
        out->release();
        // Put back as it was.
        EXPECT_EQ(in->getPosition(), Point(0, 0));
        // A transition may work by changing the scene's own properties, as the flip test below
        // reads from getScaleX(). Anything left over would distort the scene once it runs alone.
        EXPECT_FLOAT_EQ(in->getScaleX(), 1);
        EXPECT_FLOAT_EQ(in->getScaleY(), 1);
        EXPECT_FLOAT_EQ(in->getRotation(), 0);
        EXPECT_TRUE(in->isVisible());
        EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    }
}

TEST_F(TransitionSceneTest, NoIncomingSceneOrTheRunningOneMakesNoTransition) {
    Scene* running = Scene::create();
    // A scene has to be running before the makers are called, since the second check hands them
    // that same scene as the incoming one.
    run(running);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // Both refusals come back as a null pointer, so callers must test the result before giving
        // it to the director.
        EXPECT_EQ(kind.make(1, nullptr), nullptr);
        EXPECT_EQ(kind.make(1, running), nullptr);
    }
}

TEST_F(TransitionSceneTest, TheFlipsHideTheOutgoingSceneForTheSecondHalf) {
    Scene* out = Scene::create();
    Scene* in = Scene::create();
    run(out);
    // The outgoing scene is never passed in: the transition takes it from the director, which is
    // why run(out) comes first.
    TransitionFlipX* flip = TransitionFlipX::create(1, in, TransitionOrientation::RightOver);
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->getOrientation(), TransitionOrientation::RightOver);
    // Progress is set by hand, without replaceScene or a clock, so the values are exact for each
    // half.
    flip->setProgress(0.25f);
    EXPECT_TRUE(out->isVisible());
    EXPECT_FALSE(in->isVisible());
    // The width follows the cosine of the turn: a quarter of the way is 45 degrees, so the scale
    // is about 0.7071.
    EXPECT_NEAR(out->getScaleX(), std::cos(0.25f * 3.14159265f), 1e-4);
    flip->setProgress(0.75f);
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(in->isVisible());
    // In the second half the angle is counted back from the end: 1 - 0.75 = 0.25 of a half turn,
    // again about 0.7071. The plain cosine at 0.75 would be -0.7071 and show the scene mirrored.
    EXPECT_NEAR(in->getScaleX(), std::cos(0.25f * 3.14159265f), 1e-4);
}

TEST_F(TransitionSceneTest, FadeGivesItsColourAndDefaultsToBlack) {
    Scene* in = Scene::create();
    run(Scene::create());
    // The extra parentheses around the colour keep the commas in its braces from being read as
    // separators of macro arguments.
    EXPECT_EQ(TransitionFade::create(1, in)->getColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(TransitionFade::create(1, in, Color3B{10, 20, 30})->getColor(), (Color3B{10, 20, 30}));
}

} // namespace
} // namespace engine
