/*
 * Runs the engine's interval actions on nodes and compares position, scale, rotation, skew,
 * opacity and colour with numbers worked out by hand. A table of cases joins a node setup and an
 * action factory to a probe and the values expected at three points of progress; both the value
 * test and the copy test walk it. Many tests call startWithTarget and then update with a progress
 * fraction, so no time passes, while the last three go through step or runToEnd and depend on
 * elapsed seconds. Starting has to come before updating, because the expected values build on the
 * node's state at the start.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace engine;
using namespace engine::testing;

namespace {

// What an action changes on a node, as numbers.
std::vector<float> snapshot(Node* n) {
    // A plain node yields these seven numbers and a ColorNode eleven, so only snapshots of the
    // same kind of node can be compared.
    std::vector<float> s{n->getPositionX(), n->getPositionY(), n->getRotation(), n->getScaleX(),
                         n->getScaleY(),    n->getSkewX(),     n->getSkewY()};
    if (auto* c = dynamic_cast<ColorNode*>(n)) {
        s.push_back(c->getOpacity());
        s.push_back(c->getColor().r);
        s.push_back(c->getColor().g);
        s.push_back(c->getColor().b);
    }
    return s;
}

// Compares element by element with a tolerance of 0.001, naming the case and the index on failure.
// ASSERT_EQ leaves only this helper, not the calling test; it keeps the loop from reading past the
// end of b when the sizes differ. The return type must stay void for ASSERT_EQ to compile.
void expectNear(const std::vector<float>& a, const std::vector<float>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-3) << what << " [" << i << "]";
}

// One row of the value table. The action is stored as a factory, not as an object, so every test
// that walks the table gets a fresh action that has never been started.
struct ValueCase {
    const char* name;
    std::function<void(ColorNode*)> setup;
    std::function<IntervalAction*()> make;
    // Picks out the values that the expected lists hold; its length must match theirs or
    // expectNear stops at the size check.
    std::function<std::vector<float>(ColorNode*)> probe;
    // A progress fraction from 0 to 1, not seconds. It is usually 0.5, but a jump case uses 0.25
    // to hit the top of an arc.
    float middle;
    std::vector<float> atStart, atMiddle, atEnd;
};

std::vector<float> position(ColorNode* n) {
    return {n->getPositionX(), n->getPositionY()};
}
std::vector<float> scale(ColorNode* n) {
    return {n->getScaleX(), n->getScaleY()};
}
std::vector<float> skew(ColorNode* n) {
    return {n->getSkewX(), n->getSkewY()};
}
std::vector<float> rotation(ColorNode* n) {
    return {n->getRotation()};
}
std::vector<float> opacity(ColorNode* n) {
    // The cast is needed because a braced vector<float> rejects a narrowing conversion from an
    // integer value; the push_back calls in snapshot convert implicitly.
    return {static_cast<float>(n->getOpacity())};
}
std::vector<float> color(ColorNode* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
            static_cast<float>(n->getColor().b)};
}

// Builds the table anew on each call. Every duration is 1, and the expected numbers can be checked
// by hand from the setup and the create arguments.
std::vector<ValueCase> valueCases() {
    // Returns a setup function that captures x and y by value, since it is called long after this
    // helper's arguments are gone.
    auto at = [](float x, float y) { return [x, y](ColorNode* n) { n->setPosition(x, y); }; };
    // Some rows pin less obvious rules. With two jumps each arc spans half the progress, so 0.25
    // is the first peak (25, 40) and 0.5 is back on the ground. RotateTo from 350 to 10 goes on to
    // 370 instead of wrapping. FadeIn and FadeOut are expected to begin at 0 and 255 whatever
    // opacity the setup chose, and 127.5 is expected as 127.
    return {
        {"MoveBy",
         at(10, 10),
         [] { return MoveBy::create(1, Point(100, -50)); },
         position,
         0.5f,
         {10, 10},
         {60, -15},
         {110, -40}},
        {"MoveTo",
         at(0, 50),
         [] { return MoveTo::create(1, Point(100, 0)); },
         position,
         0.5f,
         {0, 50},
         {50, 25},
         {100, 0}},
        {"JumpBy top of first of two jumps",
         at(0, 0),
         [] { return JumpBy::create(1, Point(100, 0), 40, 2); },
         position,
         0.25f,
         {0, 0},
         {25, 40},
         {100, 0}},
        {"JumpBy between jumps",
         at(0, 0),
         [] { return JumpBy::create(1, Point(100, 0), 40, 2); },
         position,
         0.5f,
         {0, 0},
         {50, 0},
         {100, 0}},
        {"JumpTo",
         at(0, 0),
         [] { return JumpTo::create(1, Point(100, 20), 10, 1); },
         position,
         0.5f,
         {0, 0},
         {50, 20},
         {100, 20}},
        {"BezierBy",
         at(0, 0),
         [] {
             // The order is end point, first control point, second control point, all relative to
             // the start. At 0.5 the control points weigh 3/8 each and the end 1/8: x = 37.5 +
             // 12.5 = 50 and y = 37.5 + 37.5 = 75.
             return BezierBy::create(1, BezierConfig{{100, 0}, {0, 100}, {100, 100}});
         },
         position,
         0.5f,
         {0, 0},
         {50, 75},
         {100, 0}},
        {"BezierTo",
         at(10, 10),
         [] {
             // The same curve as BezierBy given in absolute points: subtracting the start (10, 10)
             // from each gives the relative ones above, so the middle is (50, 75) shifted to (60,
             // 85).
             return BezierTo::create(1, BezierConfig{{110, 10}, {10, 110}, {110, 110}});
         },
         position,
         0.5f,
         {10, 10},
         {60, 85},
         {110, 10}},
        {"ScaleTo",
         [](ColorNode* n) { n->setScale(1); },
         [] { return ScaleTo::create(1, 3, 5); },
         scale,
         0.5f,
         {1, 1},
         {2, 3},
         {3, 5}},
        {"ScaleBy",
         [](ColorNode* n) { n->setScale(1.5f); },
         [] { return ScaleBy::create(1, 2); },
         scale,
         0.5f,
         {1.5f, 1.5f},
         {2.25f, 2.25f},
         {3, 3}},
        {"RotateBy",
         [](ColorNode* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, 90); },
         rotation,
         0.5f,
         {30},
         {75},
         {120}},
        {"RotateTo across zero",
         [](ColorNode* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         rotation,
         0.5f,
         {350},
         {360},
         {370}},
        {"SkewTo",
         [](ColorNode* n) { n->setSkewX(0); },
         [] { return SkewTo::create(1, 30, -20); },
         skew,
         0.5f,
         {0, 0},
         {15, -10},
         {30, -20}},
        {"SkewBy",
         [](ColorNode* n) { n->setSkewX(5), n->setSkewY(5); },
         [] { return SkewBy::create(1, 10, 20); },
         skew,
         0.5f,
         {5, 5},
         {10, 15},
         {15, 25}},
        {"FadeTo",
         [](ColorNode* n) { n->setOpacity(255); },
         [] { return FadeTo::create(1, 55); },
         opacity,
         0.5f,
         {255},
         {155},
         {55}},
        {"FadeIn",
         [](ColorNode* n) { n->setOpacity(200); },
         [] { return FadeIn::create(1); },
         opacity,
         0.5f,
         {0},
         {127},
         {255}},
        {"FadeOut",
         [](ColorNode* n) { n->setOpacity(20); },
         [] { return FadeOut::create(1); },
         opacity,
         0.5f,
         {255},
         {127},
         {0}},
        {"TintTo",
         [](ColorNode* n) {
             // Each channel moves on its own: halfway from 200 to 0, 100 and 255 is 100, 150 and
             // 227.5, the last expected as 227.
             n->setColor(Color3B{200, 200, 200});
         },
         [] { return TintTo::create(1, 0, 100, 255); },
         color,
         0.5f,
         {200, 200, 200},
         {100, 150, 227},
         {0, 100, 255}},
        {"TintBy keeps channels within a byte",
         [](ColorNode* n) {
             // Two channels are chosen to leave the byte range: 200 + 100 is held at 255 and 50 -
             // 100 at 0. Halfway, 250 and 0 still fit without clamping.
             n->setColor(Color3B{200, 50, 10});
         },
         [] { return TintBy::create(1, 100, -100, 0); },
         color,
         0.5f,
         {200, 50, 10},
         {250, 0, 10},
         {255, 0, 10}},
    };
}

} // namespace

// Adds nothing of its own; node and colorNode come from ActionFixture. Googletest builds a new
// fixture for each test, so what one test does to them doesn't reach the next.
class IntervalActions : public ActionFixture {};

// Drives one action through three points of progress on the same node. The middle and end checks
// therefore also cover a node that earlier updates have already changed.
TEST_F(IntervalActions, ValuesAtStartMiddleAndEnd) {
    for (const ValueCase& c : valueCases()) {
        RefPtr<ColorNode> target = adopt(new ColorNode());
        c.setup(target.get());
        IntervalAction* action = c.make();
        action->startWithTarget(target.get());
        // Zero is applied explicitly because some actions change the node there: FadeIn takes the
        // opacity from 200 to 0.
        action->update(0);
        expectNear(c.probe(target.get()), c.atStart, std::string(c.name) + " start");
        action->update(c.middle);
        expectNear(c.probe(target.get()), c.atMiddle, std::string(c.name) + " middle");
        action->update(1);
        expectNear(c.probe(target.get()), c.atEnd, std::string(c.name) + " end");
    }
}

// Copies each action before it is started, then runs original and copy side by side on two nodes
// with the same setup. Whole snapshots are compared, not just the probed values, so a stray change
// to another property shows up too.
TEST_F(IntervalActions, CopiesRunLikeTheirOriginals) {
    for (const ValueCase& c : valueCases()) {
        RefPtr<ColorNode> a = adopt(new ColorNode());
        RefPtr<ColorNode> b = adopt(new ColorNode());
        c.setup(a.get());
        c.setup(b.get());
        IntervalAction* original = c.make();
        // A distinctive tag shows that the copy carries over the general action data as well as
        // the parameters of its own class.
        original->setTag(7);
        RefPtr<IntervalAction> copy = adopt(copyAction(original));
        // Must stop the test here, since the next line dereferences the copy.
        ASSERT_TRUE(copy) << c.name;
        // Dereferencing makes typeid report the dynamic type; this catches a class that inherits
        // its copying from a base and comes back as that base.
        EXPECT_EQ(typeid(*copy), typeid(*original)) << c.name;
        EXPECT_EQ(copy->getTag(), 7) << c.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration()) << c.name;
        original->startWithTarget(a.get());
        copy->startWithTarget(b.get());
        // 0.3 appears in no row of the table, so the pair is also compared at a point with no
        // hand-computed value.
        for (float t : {0.0f, 0.3f, c.middle, 1.0f}) {
            original->update(t);
            copy->update(t);
            expectNear(snapshot(b.get()), snapshot(a.get()), std::string(c.name) + " copy");
        }
    }
}

TEST_F(IntervalActions, CopyIntoAGivenObjectReusesIt) {
    MoveBy* source = MoveBy::create(2, Point(5, 6));
    RefPtr<MoveBy> into = adopt(new MoveBy());
    // A zone holding an object asks copyWithZone to fill that object. The pointer check proves
    // that nothing new was returned, and the two checks after it that duration and delta really
    // arrived.
    CopyZone zone{into.get()};
    EXPECT_EQ(source->copyWithZone(&zone), into.get());
    EXPECT_FLOAT_EQ(into->getDuration(), 2);
    EXPECT_EQ(into->getPositionDelta(), Point(5, 6));
}

// Runs an action to its end, reverses it, runs the reverse and expects the node exactly as it was,
// including the properties the action should not touch.
TEST_F(IntervalActions, ByActionsAndTheirReversesComeBackToTheStart) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    } cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Point(30, -40)); }},
        {"MoveTo", [] { return MoveTo::create(1, Point(-7, 9)); }},
        {"JumpBy", [] { return JumpBy::create(1, Point(30, 5), 20, 3); }},
        {"JumpTo", [] { return JumpTo::create(1, Point(30, 5), 20, 3); }},
        {"BezierBy",
         [] {
             return BezierBy::create(1, BezierConfig{{40, 10}, {5, 50}, {30, -20}});
         }},
        {"BezierTo",
         [] {
             return BezierTo::create(1, BezierConfig{{40, 10}, {5, 50}, {30, -20}});
         }},
        {"ScaleBy", [] { return ScaleBy::create(1, 2, 4); }},
        {"RotateBy", [] { return RotateBy::create(1, 135); }},
        {"SkewBy", [] { return SkewBy::create(1, 15, -25); }},
        {"TintBy", [] { return TintBy::create(1, -20, 30, 5); }},
        {"FadeOut", [] { return FadeOut::create(1); }},
    };
    for (const Case& c : cases) {
        RefPtr<ColorNode> target = adopt(new ColorNode());
        target->setPosition(3, 4);
        target->setScale(1.25f);
        target->setRotation(10);
        target->setColor(Color3B{100, 100, 100});
        // Fully opaque is required by the FadeOut row: its reverse ends at 255, so any other
        // starting opacity would not be restored. The colour of 100 likewise keeps TintBy clear of
        // 0 and 255, where clamping would lose part of the change.
        target->setOpacity(255);
        const std::vector<float> start = snapshot(target.get());
        FiniteTimeAction* forward = c.make();
        forward->startWithTarget(target.get());
        forward->update(1);
        forward->stop();
        // Reversing after the run matters for the To actions, whose offset is known only once they
        // have started. MoveTo (-7, 9) from (3, 4) moves by (-10, 5), and its reverse has to move
        // by (10, -5).
        FiniteTimeAction* backward = forward->reverse();
        ASSERT_NE(backward, nullptr) << c.name;
        EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration()) << c.name;
        backward->startWithTarget(target.get());
        backward->update(1);
        expectNear(snapshot(target.get()), start, c.name);
    }
}

// Looks at the parameters of reversed actions without running them. Offsets change sign, scale
// factors become reciprocals, and jump height, jump count, blink count and duration stay the same.
TEST_F(IntervalActions, ReverseKeepsTheReadableParameters) {
    auto* jump = static_cast<JumpBy*>(JumpBy::create(2, Point(10, 20), 30, 4)->reverse());
    EXPECT_EQ(jump->getDelta(), Point(-10, -20));
    EXPECT_FLOAT_EQ(jump->getHeight(), 30);
    EXPECT_EQ(jump->getJumps(), 4u);

    auto* bezier =
        static_cast<BezierBy*>(BezierBy::create(1, BezierConfig{{10, 0}, {1, 2}, {3, 4}})->reverse());
    EXPECT_EQ(bezier->getConfig().endPosition, Point(-10, 0));
    // The reversed curve starts at the old end, so the control points swap places and are measured
    // from there: (3, 4) - (10, 0) becomes the first and (1, 2) - (10, 0) the second.
    EXPECT_EQ(bezier->getConfig().controlPoint1, Point(3 - 10, 4));
    EXPECT_EQ(bezier->getConfig().controlPoint2, Point(1 - 10, 2));

    auto* scale = static_cast<ScaleBy*>(ScaleBy::create(1, 2, 4)->reverse());
    EXPECT_FLOAT_EQ(scale->getEndScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(scale->getEndScaleY(), 0.25f);

    auto* tint = static_cast<TintBy*>(TintBy::create(1, 10, -20, 30)->reverse());
    EXPECT_EQ(tint->getDeltaR(), -10);
    EXPECT_EQ(tint->getDeltaG(), 20);
    EXPECT_EQ(tint->getDeltaB(), -30);

    // The two fades must turn into each other's class, which dynamic_cast can tell; a static_cast
    // would accept either.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_EQ(static_cast<Blink*>(Blink::create(3, 5)->reverse())->getTimes(), 5u);
    EXPECT_FLOAT_EQ(DelayTime::create(3)->reverse()->getDuration(), 3);

    // Absolute actions without an opposite have no reverse.
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1, 2, 3, 4)->reverse(), nullptr);
}

// The getters of To actions change meaning at startWithTarget, when the absolute goal is turned
// into an offset from the node. No update runs here, so the node stays at (4, 6) for all three
// actions.
TEST_F(IntervalActions, ToActionsExposeWhatTheyComputedAtTheirLastStart) {
    MoveTo* move = MoveTo::create(1, Point(10, 10));
    EXPECT_EQ(move->getStartPosition(), Point(0, 0)); // never started: the origin
    node->setPosition(4, 6);
    move->startWithTarget(node.get());
    EXPECT_EQ(move->getStartPosition(), Point(4, 6));
    EXPECT_EQ(move->getPositionDelta(), Point(6, 4));

    JumpTo* jump = JumpTo::create(1, Point(50, 0), 10, 1);
    EXPECT_EQ(jump->getDelta(), Point(50, 0)); // the target before the first start
    jump->startWithTarget(node.get());
    EXPECT_EQ(jump->getDelta(), Point(46, -6)); // then the jump of that start

    BezierTo* curve = BezierTo::create(1, BezierConfig{{14, 16}, {5, 6}, {8, 9}});
    // Unlike JumpTo, which reports its target before the first start, BezierTo is expected to
    // report a zero end point until then. Starting at (4, 6) turns (14, 16) into (10, 10) and both
    // control points into offsets as well.
    EXPECT_EQ(curve->getConfig().endPosition, Point(0, 0));
    curve->startWithTarget(node.get());
    EXPECT_EQ(curve->getConfig().endPosition, Point(10, 10));
    EXPECT_EQ(curve->getConfig().controlPoint1, Point(1, 0));
    EXPECT_EQ(curve->getConfig().controlPoint2, Point(4, 3));
}

// Starting again must derive the offset from the original goal, not from the offset of the
// previous run.
TEST_F(IntervalActions, ToActionsReachTheirEndOnEveryRun) {
    // A To action run again from elsewhere aims at the same end point.
    JumpTo* jump = JumpTo::create(1, Point(50, 0), 10, 1);
    MoveTo* move = MoveTo::create(1, Point(-5, 5));
    BezierTo* curve = BezierTo::create(1, BezierConfig{{20, 20}, {0, 10}, {10, 0}});
    for (FiniteTimeAction* action : std::initializer_list<FiniteTimeAction*>{jump, move, curve}) {
        for (Point from : {Point(0, 0), Point(30, -30), Point(7, 7)}) {
            node->setPosition(from);
            action->startWithTarget(node.get());
            action->update(1);
            action->stop();
        }
    }
    // The curve comes last in the list, so this checks its third run, the one from (7, 7).
    EXPECT_EQ(node->getPosition(), Point(20, 20));
    node->setPosition(1, 1);
    // A fourth run of the jump from a new place. Reusing the offset of the run from (7, 7), which
    // is (43, -7), would end at (44, -6) instead of (50, 0).
    jump->startWithTarget(node.get());
    jump->update(1);
    EXPECT_EQ(node->getPosition(), Point(50, 0));
}

// The turn is expected between -180 and 180. From 765, which is 45 after two full turns, to 90 is
// 45; from -30 to 200 is 230 the long way and so -130. An exact half turn keeps the sign of its
// destination: 540 gives 180 and -180 gives -180.
TEST_F(IntervalActions, RotateToTakesTheShorterWay) {
    struct Case {
        float start, destination, turn;
    } cases[] = {
        {0, 90, 90},      {0, 270, -90}, {350, 10, 20},   {10, 350, -20}, {765, 90, 45},
        {-30, 200, -130}, {0, 540, 180}, {0, -180, -180}, {90, 90, 0},
    };
    for (const Case& c : cases) {
        node->setRotation(c.start);
        RotateTo* rotate = RotateTo::create(1, c.destination);
        rotate->startWithTarget(node.get());
        EXPECT_FLOAT_EQ(rotate->getDiffAngle(), c.turn) << c.start << " -> " << c.destination;
        rotate->update(1);
        // The final angle may be whole turns away from the destination, such as 370 for 10, so
        // only the remainder is compared.
        float end = std::fmod(node->getRotation() - c.destination, 360.0f);
        EXPECT_NEAR(end, 0, 1e-3) << c.start << " -> " << c.destination;
    }
}

TEST_F(IntervalActions, BlinkAlternatesAndRestoresTheVisibility) {
    // Starting hidden makes the restoring visible to the test: the last probe leaves the node
    // shown, so the final check passes only if stop puts the old state back.
    node->setVisible(false);
    Blink* blink = Blink::create(1, 2);
    blink->startWithTarget(node.get());
    struct Probe {
        float t;
        // Two blinks split the progress into periods of 0.5, each hidden in its first half and
        // shown in its second: 0.3 lies past 0.25, and 0.6 is 0.1 into the second period.
        bool visible;
    } probes[] = {{0.1f, false}, {0.3f, true}, {0.6f, false}, {0.8f, true}};
    for (const Probe& p : probes) {
        blink->update(p.t);
        EXPECT_EQ(node->isVisible(), p.visible) << p.t;
    }
    blink->stop();
    EXPECT_FALSE(node->isVisible());
}

TEST_F(IntervalActions, ColourActionsLeavePlainNodesAlone) {
    for (IntervalAction* action :
         std::initializer_list<IntervalAction*>{FadeIn::create(1), FadeOut::create(1), FadeTo::create(1, 3),
                                                TintTo::create(1, 1, 2, 3), TintBy::create(1, 1, 2, 3)}) {
        const std::vector<float> before = snapshot(node.get());
        action->startWithTarget(node.get());
        action->update(0.5f);
        action->update(1);
        expectNear(snapshot(node.get()), before, "plain node");
    }
}

// Feeds progress outside 0 to 1, as an overshooting curve would. From 100 to 200, 1.5 gives 250,
// which passes the target but fits a byte; 2 gives 300, held at 255; -2 gives -100, held at 0.
TEST_F(IntervalActions, OpacityStaysWithinAByteWhenEasesOvershoot) {
    colorNode->setOpacity(100);
    FadeTo* fade = FadeTo::create(1, 200);
    fade->startWithTarget(colorNode.get());
    fade->update(1.5f);
    EXPECT_EQ(colorNode->getOpacity(), 250);
    fade->update(2.0f);
    EXPECT_EQ(colorNode->getOpacity(), 255);
    fade->update(-2.0f);
    EXPECT_EQ(colorNode->getOpacity(), 0);
}

// The first step's time is discarded, so two steps of 0.25 move the node by 25, not 50. For the
// same reason a one-second action takes five steps of 0.25: one to start and four to run.
TEST_F(IntervalActions, TheFirstStepOnlyStartsTheClock) {
    MoveBy* move = MoveBy::create(1, Point(100, 0));
    move->startWithTarget(node.get());
    move->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(move->getElapsed(), 0);
    move->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(runToEnd(MoveBy::create(1, Point(1, 0)), node.get(), 0.25f), 5);
}

// With no duration there is nothing to divide the elapsed time by, so the end has to be applied in
// the step that would otherwise only start the clock.
TEST_F(IntervalActions, AZeroDurationAppliesItsEndOnTheFirstStep) {
    MoveBy* move = MoveBy::create(0, Point(100, 0));
    EXPECT_EQ(runToEnd(move, node.get(), 0.25f), 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// After the starting step, four steps of 0.3 reach 1.2 seconds. Unclamped progress would put the
// node at 120.
TEST_F(IntervalActions, StepsNeverPassTheEnd) {
    EXPECT_EQ(runToEnd(MoveBy::create(1, Point(100, 0)), node.get(), 0.3f), 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}
