/*
 * Runs a table of easing actions against the tween functions they should follow. Each entry can
 * wrap an inner action and names the expected curve, so the same table serves direct updates, runs
 * through the manager and copies. A linear move of 100 along x acts as the measuring device: the
 * node's x is 100 times the eased progress. Reverses have a table of their own, because there the
 * resulting type and parameters matter.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"

#include <functional>

using namespace engine;
using namespace engine::testing;

namespace {

// One easing under test: a way to wrap it around an inner action, and the curve it should apply.
struct EaseCase {
    const char* name;
    // Takes the inner action from the test, so that each test chooses its own duration and
    // distance.
    std::function<ActionEase*(IntervalAction*)> make;
    // Maps linear progress from 0 to 1 to the progress the inner action should be given.
    std::function<float(float)> curve;
};

// A new easing added here is covered by the curve, manager and copy tests at once; its reverse
// needs a separate case. The plain bases ActionEase, EaseElastic and EaseBounce are expected to
// leave progress unchanged. Parameters passed to create must match those in the curve:
// EaseElasticOut uses 0.45 to test a period other than the default, while the entries without one
// rely on 0.3.
std::vector<EaseCase> easeCases() {
    return {
        {"ActionEase", [](IntervalAction* a) { return ActionEase::create(a); }, [](float t) { return t; }},
        {"EaseIn", [](IntervalAction* a) { return EaseIn::create(a, 3); },
         [](float t) { return tween::rateIn(t, 3); }},
        {"EaseOut", [](IntervalAction* a) { return EaseOut::create(a, 3); },
         [](float t) { return tween::rateOut(t, 3); }},
        {"EaseInOut", [](IntervalAction* a) { return EaseInOut::create(a, 2); },
         [](float t) { return tween::rateInOut(t, 2); }},
        {"EaseExponentialIn", [](IntervalAction* a) { return EaseExponentialIn::create(a); },
         tween::exponentialIn},
        {"EaseExponentialOut", [](IntervalAction* a) { return EaseExponentialOut::create(a); },
         tween::exponentialOut},
        {"EaseExponentialInOut", [](IntervalAction* a) { return EaseExponentialInOut::create(a); },
         tween::exponentialInOut},
        {"EaseSineIn", [](IntervalAction* a) { return EaseSineIn::create(a); }, tween::sineIn},
        {"EaseSineOut", [](IntervalAction* a) { return EaseSineOut::create(a); }, tween::sineOut},
        {"EaseSineInOut", [](IntervalAction* a) { return EaseSineInOut::create(a); }, tween::sineInOut},
        {"EaseBackIn", [](IntervalAction* a) { return EaseBackIn::create(a); }, tween::backIn},
        {"EaseBackOut", [](IntervalAction* a) { return EaseBackOut::create(a); }, tween::backOut},
        {"EaseBackInOut", [](IntervalAction* a) { return EaseBackInOut::create(a); }, tween::backInOut},
        {"EaseElastic", [](IntervalAction* a) { return EaseElastic::create(a); }, [](float t) { return t; }},
        {"EaseElasticIn", [](IntervalAction* a) { return EaseElasticIn::create(a); },
         [](float t) { return tween::elasticIn(t, 0.3f); }},
        {"EaseElasticOut", [](IntervalAction* a) { return EaseElasticOut::create(a, 0.45f); },
         [](float t) { return tween::elasticOut(t, 0.45f); }},
        {"EaseElasticInOut", [](IntervalAction* a) { return EaseElasticInOut::create(a); },
         [](float t) { return tween::elasticInOut(t, 0.3f); }},
        {"EaseBounce", [](IntervalAction* a) { return EaseBounce::create(a); }, [](float t) { return t; }},
        {"EaseBounceIn", [](IntervalAction* a) { return EaseBounceIn::create(a); }, tween::bounceIn},
        {"EaseBounceOut", [](IntervalAction* a) { return EaseBounceOut::create(a); }, tween::bounceOut},
        {"EaseBounceInOut", [](IntervalAction* a) { return EaseBounceInOut::create(a); }, tween::bounceInOut},
    };
}

} // namespace

class EaseActions : public ActionFixture {};

// Easing changes the pace but not the length, so the duration stays that of the inner move. The
// samples include both ends and the middle, where the in-out curves change halves. Back and
// elastic curves may leave the range from 0 to 1, and x must follow them beyond 0 or 100.
TEST_F(EaseActions, RunTheInnerActionAlongTheirCurve) {
    for (const EaseCase& c : easeCases()) {
        // The move is relative, so without the reset each easing would start where the previous
        // one ended.
        node->setPosition(0, 0);
        ActionEase* ease = c.make(MoveBy::create(2, Point(100, 0)));
        EXPECT_FLOAT_EQ(ease->getDuration(), 2) << c.name;
        ease->startWithTarget(node.get());
        for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
            ease->update(t);
            EXPECT_NEAR(node->getPositionX(), 100 * c.curve(t), 1e-3) << c.name << " at " << t;
        }
    }
}

// Steps of 1/60 do not add up to exactly 0.5, so this checks that the last step still brings the
// inner move to its full distance. The tolerance allows for curves that reach 1 only within
// rounding.
TEST_F(EaseActions, ReachTheEndWhenSteppedThroughTheManager) {
    for (const EaseCase& c : easeCases()) {
        node->setPosition(0, 0);
        runToEnd(c.make(MoveBy::create(0.5f, Point(100, 0))), node.get(), 1 / 60.0f);
        EXPECT_NEAR(node->getPositionX(), 100, 1e-3) << c.name;
    }
}

// Easing in becomes easing out and the other way round, while the in-out and plain forms return
// their own type. Rates and periods must carry over unchanged.
TEST_F(EaseActions, ReversesPairInWithOutAndKeepTheirParameters) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> reversed;
        // Gets the reverse as its base type and uses dynamic_cast, so a wrong type or a null
        // result gives a failed check instead of a bad access.
        std::function<bool(FiniteTimeAction*)> check;
    } cases[] = {
        {"EaseIn", [] { return EaseIn::create(MoveBy::create(1, Point(1, 0)), 3)->reverse(); },
         [](FiniteTimeAction* r) {
             auto* e = dynamic_cast<EaseOut*>(r);
             return e && e->getRate() == 3;
         }},
        {"EaseOut", [] { return EaseOut::create(MoveBy::create(1, Point(1, 0)), 3)->reverse(); },
         [](FiniteTimeAction* r) {
             auto* e = dynamic_cast<EaseIn*>(r);
             return e && e->getRate() == 3;
         }},
        {"EaseInOut", [] { return EaseInOut::create(MoveBy::create(1, Point(1, 0)), 2)->reverse(); },
         [](FiniteTimeAction* r) {
             auto* e = dynamic_cast<EaseInOut*>(r);
             return e && e->getRate() == 2;
         }},
        {"EaseExponentialIn", [] { return EaseExponentialIn::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseExponentialOut*>(r) != nullptr; }},
        {"EaseExponentialOut",
         [] { return EaseExponentialOut::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseExponentialIn*>(r) != nullptr; }},
        {"EaseSineIn", [] { return EaseSineIn::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseSineOut*>(r) != nullptr; }},
        {"EaseSineInOut", [] { return EaseSineInOut::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseSineInOut*>(r) != nullptr; }},
        {"EaseBackOut", [] { return EaseBackOut::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseBackIn*>(r) != nullptr; }},
        {"EaseElasticIn", [] { return EaseElasticIn::create(MoveBy::create(1, Point()), 0.5f)->reverse(); },
         [](FiniteTimeAction* r) {
             auto* e = dynamic_cast<EaseElasticOut*>(r);
             // An exact comparison works because the period is only handed on, never calculated.
             return e && e->getPeriod() == 0.5f;
         }},
        {"EaseElastic", [] { return EaseElastic::create(MoveBy::create(1, Point()), 0.2f)->reverse(); },
         [](FiniteTimeAction* r) {
             auto* e = dynamic_cast<EaseElastic*>(r);
             return e && e->getPeriod() == 0.2f;
         }},
        {"EaseBounceIn", [] { return EaseBounceIn::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseBounceOut*>(r) != nullptr; }},
        {"EaseBounceInOut", [] { return EaseBounceInOut::create(MoveBy::create(1, Point()))->reverse(); },
         [](FiniteTimeAction* r) { return dynamic_cast<EaseBounceInOut*>(r) != nullptr; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(c.reversed())) << c.name;

    // The reversed inner action plays backwards.
    auto* back = static_cast<ActionEase*>(EaseSineIn::create(MoveBy::create(1, Point(10, 0)))->reverse());
    // Swapping the curve is only half of a reverse; the inner move has to be reversed too, from
    // (10, 0) to (-10, 0). If the inner action has no reverse, the whole result is null, so
    // callers must be ready for that.
    EXPECT_EQ(static_cast<MoveBy*>(back->getInnerAction())->getPositionDelta(), Point(-10, 0));
    // Without an inner reverse there is none.
    EXPECT_EQ(EaseSineIn::create(ScaleTo::create(1, 2))->reverse(), nullptr);
}

// The curves in easeCases use 0.3 for entries created without a period, so a new default has to be
// changed there as well.
TEST_F(EaseActions, ElasticPeriodDefaultsToPointThree) {
    EXPECT_FLOAT_EQ(EaseElastic::create(DelayTime::create(1))->getPeriod(), 0.3f);
    EXPECT_FLOAT_EQ(EaseElasticInOut::create(DelayTime::create(1))->getPeriod(), 0.3f);
}

// Only the copy is started, so it has to work with its own inner action. A copy that lost its rate
// or period would have the right type but the wrong position.
TEST_F(EaseActions, CopiesHaveTheirOwnInnerActionAndTheSameCurve) {
    for (const EaseCase& c : easeCases()) {
        ActionEase* original = c.make(MoveBy::create(1, Point(100, 0)));
        RefPtr<ActionEase> copy = adopt(copyAction(original));
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(typeid(*copy), typeid(*original)) << c.name;
        EXPECT_NE(copy->getInnerAction(), original->getInnerAction()) << c.name;
        node->setPosition(0, 0);
        copy->startWithTarget(node.get());
        // A point inside the range is needed, because at 0 and 1 the curves meet and a wrong one
        // would go unnoticed.
        copy->update(0.3f);
        EXPECT_NEAR(node->getPositionX(), 100 * c.curve(0.3f), 1e-3) << c.name;
    }
}
