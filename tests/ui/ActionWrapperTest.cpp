// The script wrappers of actions, eases and transitions: every action
// through create, applied at progress 0, 0.5 and 1, and its reverse; the
// folds of Sequence and Spawn; Speed; argument checks; copies.
#include "UiFixture.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/EaseElastic.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Speed.h"
#include "engine/scene/ColorNode.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Animate.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/binding/LunarUserdata.h"
#include "src/ui/lua_Animate.h"
#include "src/ui/lua_Animation.h"
#include "src/ui/lua_AnimationCache.h"
#include "src/ui/lua_BezierBy.h"
#include "src/ui/lua_BezierTo.h"
#include "src/ui/lua_Blink.h"
#include "src/ui/lua_DelayTime.h"
#include "src/ui/lua_EaseBackIn.h"
#include "src/ui/lua_EaseElastic.h"
#include "src/ui/lua_EaseIn.h"
#include "src/ui/lua_FadeIn.h"
#include "src/ui/lua_FadeOut.h"
#include "src/ui/lua_FadeTo.h"
#include "src/ui/lua_Hide.h"
#include "src/ui/lua_JumpBy.h"
#include "src/ui/lua_JumpTo.h"
#include "src/ui/lua_MoveBy.h"
#include "src/ui/lua_MoveTo.h"
#include "src/ui/lua_Place.h"
#include "src/ui/lua_RemoveSelf.h"
#include "src/ui/lua_Repeat.h"
#include "src/ui/lua_RepeatForever.h"
#include "src/ui/lua_RotateBy.h"
#include "src/ui/lua_RotateTo.h"
#include "src/ui/lua_ScaleBy.h"
#include "src/ui/lua_ScaleTo.h"
#include "src/ui/lua_Sequence.h"
#include "src/ui/lua_Show.h"
#include "src/ui/lua_SkewBy.h"
#include "src/ui/lua_SkewTo.h"
#include "src/ui/lua_Spawn.h"
#include "src/ui/lua_Speed.h"
#include "src/ui/lua_TintBy.h"
#include "src/ui/lua_TintTo.h"
#include "src/ui/lua_TransitionFade.h"
#include "src/ui/lua_TransitionFlipX.h"
#include "src/ui/lua_TransitionMoveInL.h"
#include "src/ui/lua_Waves3D.h"

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace {

// Chooses which property of the node a table row is judged by.
enum class Probe { Position, Scale, Rotation, Skew, Opacity, Colour, Visible, None };

// Turns the chosen property into a list of floats, so that one comparison serves all rows: two
// numbers for a position, three for a colour, 1 or 0 for visibility.
std::vector<float> observe(Probe probe, engine::ColorNode* node) {
    switch (probe) {
    case Probe::Position:
        return {node->getPositionX(), node->getPositionY()};
    case Probe::Scale:
        return {node->getScaleX(), node->getScaleY()};
    case Probe::Rotation:
        return {node->getRotation()};
    case Probe::Skew:
        return {node->getSkewX(), node->getSkewY()};
    case Probe::Opacity:
        return {float(node->getOpacity())};
    case Probe::Colour:
        return {float(node->getColor().r), float(node->getColor().g), float(node->getColor().b)};
    case Probe::Visible:
        return {node->isVisible() ? 1.0f : 0.0f};
    case Probe::None:
        return {};
    }
    // Reached only by a value outside the enum, since each case above returns.
    return {};
}

// One row drives a whole round: make the action from script, step it through three progress
// values, then reverse it from the state it ended in.
struct Case {
    const char* create; // Lua expression
    Probe probe;
    // Each list needs as many numbers as observe returns for the probe, or the comparison stops at
    // the size check.
    std::array<std::vector<float>, 3> at; // at progress 0, 0.5, 1
    // With a null here the test also demands that the script object has no method named reverse.
    const char* reverseClass;             // nullptr: no reverse method
    // When this is empty the reverse is still made and run, but its end state is not compared, as
    // in the Blink row.
    std::vector<float> reverseEnd;        // the reverse at progress 1, from where the action ended
};

// Values from the actions' formulas and the argument rules of the script API.
const Case kCases[] = {
    {"MoveBy():create(1, 10, 20)", Probe::Position, {{{0, 0}, {5, 10}, {10, 20}}}, "MoveBy", {0, 0}},
    {"MoveTo():create(1, 10, 20)", Probe::Position, {{{0, 0}, {5, 10}, {10, 20}}}, "MoveTo", {0, 0}},
    {"JumpBy():create(1, 10, 0, 5, 1)", Probe::Position, {{{0, 0}, {5, 5}, {10, 0}}}, "JumpBy", {0, 0}},
    // JumpTo's reverse jumps to the negated relative jump of its run.
    {"JumpTo():create(1, 10, 0, 5, 1)", Probe::Position, {{{0, 0}, {5, 5}, {10, 0}}}, "JumpTo", {-10, 0}},
    {"BezierBy():create(1, 0, 10, 10, 10, 10, 0)",
     Probe::Position,
     {{{0, 0}, {5, 7.5f}, {10, 0}}},
     "BezierBy",
     {0, 0}},
    {"BezierTo():create(1, 0, 10, 10, 10, 10, 0)",
     Probe::Position,
     {{{0, 0}, {5, 7.5f}, {10, 0}}},
     "BezierTo",
     {-10, 0}},
    {"ScaleTo():create(1, 2)", Probe::Scale, {{{1, 1}, {1.5f, 1.5f}, {2, 2}}}, "ScaleTo", {0.5f, 0.5f}},
    {"ScaleBy():create(1, 2, 4)", Probe::Scale, {{{1, 1}, {1.5f, 2.5f}, {2, 4}}}, "ScaleBy", {1, 1}},
    {"RotateTo():create(1, 90)", Probe::Rotation, {{{0}, {45}, {90}}}, nullptr, {}},
    {"RotateBy():create(1, 90)", Probe::Rotation, {{{0}, {45}, {90}}}, nullptr, {}},
    {"SkewBy():create(1, 10, 20)", Probe::Skew, {{{0, 0}, {5, 10}, {10, 20}}}, "SkewBy", {0, 0}},
    {"SkewTo():create(1, 10, 20)", Probe::Skew, {{{0, 0}, {5, 10}, {10, 20}}}, "SkewTo", {-10, -20}},
    {"FadeIn():create(1)", Probe::Opacity, {{{0}, {127}, {255}}}, "FadeOut", {0}},
    {"FadeOut():create(1)", Probe::Opacity, {{{255}, {128}, {0}}}, "FadeIn", {255}},
    // 300 is reduced to 44.
    {"FadeTo():create(1, 300)", Probe::Opacity, {{{255}, {149}, {44}}}, nullptr, {}},
    {"TintTo():create(1, 300, -1, 20)",
     Probe::Colour,
     {{{100, 100, 100}, {72, 177, 60}, {44, 255, 20}}},
     nullptr,
     {}},
    {"TintBy():create(1, 10, 20, 30)",
     Probe::Colour,
     {{{100, 100, 100}, {105, 110, 115}, {110, 120, 130}}},
     "TintBy",
     {100, 100, 100}},
    {"Blink():create(1, 2)", Probe::Visible, {{{0}, {0}, {0}}}, "Blink", {}},
    {"DelayTime():create(1)", Probe::Position, {{{0, 0}, {0, 0}, {0, 0}}}, "DelayTime", {0, 0}},
    {"Show():create()", Probe::Visible, {{{1}, {1}, {1}}}, "Hide", {0}},
    {"Hide():create()", Probe::Visible, {{{0}, {0}, {0}}}, "Show", {1}},
    {"Place():create(5, 6)", Probe::Position, {{{5, 6}, {5, 6}, {5, 6}}}, nullptr, {}},
};

// Supplies the script state with the wrapper classes and a colour node for the actions to work on.
// The helpers move between Lua expressions and engine objects, using the script globals "a" and
// "k" as scratch space.
class ActionWrapperTest : public UiFixture {
protected:
    ActionWrapperTest() {
        // A class has to be registered before a script names it, so a new row in kCases for
        // another action needs its line here as well.
        Lunar<lua_MoveBy>::Register_noGc(L);
        Lunar<lua_MoveTo>::Register_noGc(L);
        Lunar<lua_JumpBy>::Register_noGc(L);
        Lunar<lua_JumpTo>::Register_noGc(L);
        Lunar<lua_BezierBy>::Register_noGc(L);
        Lunar<lua_BezierTo>::Register_noGc(L);
        Lunar<lua_ScaleTo>::Register_noGc(L);
        Lunar<lua_ScaleBy>::Register_noGc(L);
        Lunar<lua_RotateTo>::Register_noGc(L);
        Lunar<lua_RotateBy>::Register_noGc(L);
        Lunar<lua_SkewBy>::Register_noGc(L);
        Lunar<lua_SkewTo>::Register_noGc(L);
        Lunar<lua_FadeIn>::Register_noGc(L);
        Lunar<lua_FadeOut>::Register_noGc(L);
        Lunar<lua_FadeTo>::Register_noGc(L);
        Lunar<lua_TintTo>::Register_noGc(L);
        Lunar<lua_TintBy>::Register_noGc(L);
        Lunar<lua_Blink>::Register_noGc(L);
        Lunar<lua_DelayTime>::Register_noGc(L);
        Lunar<lua_Show>::Register_noGc(L);
        Lunar<lua_Hide>::Register_noGc(L);
        Lunar<lua_Place>::Register_noGc(L);
        Lunar<lua_RemoveSelf>::Register_noGc(L);
        Lunar<lua_Sequence>::Register_noGc(L);
        Lunar<lua_Spawn>::Register_noGc(L);
        Lunar<lua_Speed>::Register_noGc(L);
        Lunar<lua_Repeat>::Register_noGc(L);
        Lunar<lua_RepeatForever>::Register_noGc(L);
        Lunar<lua_EaseIn>::Register_noGc(L);
        Lunar<lua_EaseElastic>::Register_noGc(L);
        Lunar<lua_EaseBackIn>::Register_noGc(L);
        Lunar<lua_Waves3D>::Register_noGc(L);
        Lunar<lua_Animation>::Register_noGc(L);
        Lunar<lua_Animate>::Register_noGc(L);
        Lunar<lua_AnimationCache>::Register_noGc(L);
        Lunar<lua_TransitionFade>::Register_noGc(L);
        Lunar<lua_TransitionFlipX>::Register_noGc(L);
        Lunar<lua_TransitionMoveInL>::Register_noGc(L);
        node = engine::ColorNode::create();
        // The fixture holds its own reference for the whole test, given back in the destructor, so
        // the node does not depend on an autorelease pool.
        node->retain();
    }
    ~ActionWrapperTest() override { node->release(); }

    // The engine action the Lua expression gives (kept in the global "a").
    template <class T = engine::Action> T* action(const std::string& expression) {
        // The global keeps the result within reach of later script lines such as "a:Update(0.5)".
        // Every call replaces it, so a test that needs an earlier action again must hold its
        // pointer.
        run(("a = " + expression).c_str());
        lua_getglobal(L, "a");
        // The cast gives null if the object is of another class, so a null check on the result
        // also checks the engine type.
        T* result = dynamic_cast<T*>(getLunarEngineObject(L, -1));
        lua_pop(L, 1);
        return result;
    }
    // Takes the letters and digits at the start of the object's tostring text, which shows the
    // script class rather than the C++ one. Passing "a" asks about the action made last.
    std::string className(const std::string& expression) {
        run(("k = tostring(" + expression + "):match('^(%w+)')").c_str());
        return global("k");
    }
    // Returns the message of a failing script and takes it off the stack. A script that runs
    // through gives "(no error)", which matches none of the expected messages and so fails the
    // test with a readable text.
    std::string error(const std::string& code) {
        if (luaL_dostring(L, code.c_str()) == 0) return "(no error)";
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // The starting state lets changes show in both directions: a colour of 100 can rise or fall,
    // as in the TintTo row where red goes to 44 and green to 255, and a hidden node makes Show
    // prove itself.
    void resetNode() {
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setSkewX(0);
        node->setSkewY(0);
        node->setOpacity(255);
        node->setColor(engine::Color3B{100, 100, 100});
        node->setVisible(false);
    }
    static void expectNear(const std::vector<float>& seen, const std::vector<float>& expected,
                           const char* what) {
        // A size mismatch ends the comparison here, before the loop could index past the shorter
        // list.
        ASSERT_EQ(seen.size(), expected.size()) << what;
        // The margin of just over 1 allows for opacity and colour being whole numbers. Halfway
        // from 255 to 44 is 149.5, which the FadeTo row lists as 149.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], expected[i], 1.01f) << what << " [" << i << "]";
    }

    engine::ColorNode* node = nullptr;
};

// Takes each row through creation, three progress values and the reverse. The reverse is requested
// only after the run, because some results depend on it: JumpTo gives back the negated relative
// jump, which is known once the action has had a target.
TEST_F(ActionWrapperTest, EveryActionThroughCreateProgressAndReverse) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.create);
        // All rows share one node, so without this a row would start from where the previous one
        // ended.
        resetNode();
        engine::Action* made = action(c.create);
        ASSERT_NE(made, nullptr);
        // create hands out its own class, autoreleased.
        EXPECT_EQ(className("a"), std::string(c.create).substr(0, std::string(c.create).find('(')));
        // The action is started directly and not handed to the action manager, so no time passes
        // and the progress is exactly what the loop sets.
        made->startWithTarget(node);
        const float progress[3] = {0, 0.5f, 1};
        for (int i = 0; i < 3; ++i) {
            // Goes through the script method, so the wrapper's Update is tested along with the
            // engine's formula.
            run(("a:Update(" + std::to_string(progress[i]) + ")").c_str());
            expectNear(observe(c.probe, node), c.at[i], "progress");
        }
        if (!c.reverseClass) {
            // Reads the field without calling it: the method itself must be missing, which differs
            // from a method that returns nil.
            run("r = a.reverse");
            EXPECT_EQ(global("r"), "nil");
            continue;
        }
        // This overwrites the global "a", so the class name read below is that of the reversed
        // action.
        engine::Action* reversed = action("a:reverse()");
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(className("a"), c.reverseClass);
        // The node is not reset first. A relative action therefore returns to its start, as MoveBy
        // goes from (10, 20) to (0, 0), whereas the reverse of JumpTo heads for the fixed point
        // (-10, 0) from (10, 0).
        reversed->startWithTarget(node);
        reversed->update(1);
        if (!c.reverseEnd.empty()) expectNear(observe(c.probe, node), c.reverseEnd, "reverse");
    }
}

// A copy made from script must come back as the same script class, not as a base class or a bare
// engine action.
TEST_F(ActionWrapperTest, EveryActionCopiesIntoItsOwnClass) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.create);
        // The class name is the text before the first bracket, so "MoveBy():create(1, 10, 20)"
        // gives "MoveBy".
        const std::string name = std::string(c.create).substr(0, std::string(c.create).find('('));
        EXPECT_EQ(className(std::string(c.create) + ":copy()"), name);
    }
    // These have no row in the table, since they wrap other actions or, like Waves3D, are made by
    // a different method.
    EXPECT_EQ(className("Sequence():create(MoveBy():create(1, 1, 1), DelayTime():create(1)):copy()"),
              "Sequence");
    EXPECT_EQ(className("EaseIn():create(MoveBy():create(1, 1, 1), 2):copy()"), "EaseIn");
    EXPECT_EQ(className("Speed():create(MoveBy():create(1, 1, 1), 2):copy()"), "Speed");
    EXPECT_EQ(className("Waves3D():actionWithWaves(2, 10, 4, 4, 1):copy()"), "Waves3D");
}

TEST_F(ActionWrapperTest, ReverseOfAMoveToThatNeverRanMovesToTheOrigin) {
    action("MoveTo():create(1, 30, 40):reverse()");
    // The expression "a" assigns the global to itself, so this only reads the reversed action
    // again, now cast to MoveTo.
    auto* reversed = action<engine::MoveTo>("a");
    ASSERT_NE(reversed, nullptr);
    // Without a run there is no travelled distance to negate, so the end is (0, 0) and not (-30,
    // -40).
    EXPECT_EQ(reversed->getEndPosition(), engine::Point(0, 0));
}

// Separates two kinds of failure: a wrong number or type of arguments raises a script error, while
// an inner action that is missing or of the wrong class quietly gives nil.
TEST_F(ActionWrapperTest, WrongArgumentCountsAreScriptErrorsAndMissingActionsGiveNil) {
    EXPECT_THAT(error("ScaleBy():create(1)"),
                testing::HasSubstr("wrong number of arguments to 'ScaleBy.create'"));
    EXPECT_THAT(error("SkewBy():create(1, 2)"), testing::HasSubstr("wrong number of arguments"));
    EXPECT_THAT(error("Place():create(1)"), testing::HasSubstr("wrong number of arguments"));
    EXPECT_THAT(error("Speed():create(MoveBy():create(1, 1, 1))"),
                testing::HasSubstr("wrong number of arguments"));
    // The init method checks its argument count too, not just create.
    EXPECT_THAT(error("MoveBy():initWithDuration(1, 2)"), testing::HasSubstr("wrong number of arguments"));
    // The count is right here, so the error comes from the type of the second argument.
    EXPECT_THAT(error("MoveBy():create(1, 'x', 2)"), testing::HasSubstr("number expected, got string"));
    // The script constructor checks before it builds.
    EXPECT_THAT(error("Speed(1)"), testing::HasSubstr("wrong number of arguments"));
    EXPECT_THAT(error("TransitionFade(1)"),
                testing::HasSubstr("wrong number of arguments to 'TransitionFade'"));
    // Three arguments are refused although five are accepted in the next test: a colour has to
    // come with all three components.
    EXPECT_THAT(error("TransitionFade(1, Scene(), 1)"), testing::HasSubstr("wrong number of arguments"));
    // A Layer is a valid script object but of the wrong class, so this reaches the class check and
    // not the count check.
    EXPECT_THAT(error("TransitionMoveInL(1, Layer())"), testing::HasSubstr("argument 2 is no scene"));
    EXPECT_THAT(error("TransitionMoveInL({}, Scene())"), testing::HasSubstr("bad argument #1"));
    // Covers an object that is no action, an explicit nil and an empty argument list; all three
    // calls return nil and let the script go on.
    run("r1 = EaseIn():create(Layer(), 2) r2 = Repeat():create(nil, 2) r3 = Sequence():create()");
    EXPECT_EQ(global("r1"), "nil");
    EXPECT_EQ(global("r2"), "nil");
    EXPECT_EQ(global("r3"), "nil");
}

// Transitions are built by calling the class itself, with no create step.
TEST_F(ActionWrapperTest, TransitionsAreMadeByTheirConstructors) {
    // A scene is put in place first, so that the transitions have one to leave when they are
    // built.
    engine::Director::sharedDirector()->runWithScene(engine::Scene::create());
    engine::Director::sharedDirector()->setNextScene();
    run("t = TransitionFade(1.5, Scene(), 255, 0, 300) f = TransitionFlipX(1, Scene(), 1) "
        "m = TransitionMoveInL(2, Scene())");
    lua_getglobal(L, "t");
    auto* fade = dynamic_cast<engine::TransitionFade*>(getLunarEngineObject(L, -1));
    lua_getglobal(L, "f");
    auto* flip = dynamic_cast<engine::TransitionFlipX*>(getLunarEngineObject(L, -1));
    // Both globals were left on the stack while their objects were read, so two values are
    // removed.
    lua_pop(L, 2);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(flip, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.5f);
    // A component above 255 wraps round: 300 - 256 = 44, the same reduction as in the FadeTo row.
    EXPECT_EQ(fade->getColor(), (engine::Color3B{255, 0, 44}));
    EXPECT_NE(fade->getInScene(), nullptr);
    // The script passes the orientation as a plain number, and 1 has to arrive as RightOver.
    EXPECT_EQ(flip->getOrientation(), engine::TransitionOrientation::RightOver);
    EXPECT_EQ(className("m"), "TransitionMoveInL");
}

// Checks how a list of actions becomes nested pairs, what ends the list, and the order in which a
// reversed sequence plays.
TEST_F(ActionWrapperTest, SequenceFoldsFromTheLeftAndStopsAtTheFirstNonAction) {
    engine::Action* one = action("MoveBy():create(1, 1, 0)");
    // The argument "a" is the move from the line above; with nothing to pair it with, no Sequence
    // is built around it.
    EXPECT_EQ(action("Sequence():create(a)"), one); // one action comes back as itself
    EXPECT_EQ(className("a"), "MoveBy");
    // The nil in third place ends the list, so the move after it is dropped and the duration is 1
    // + 1 = 2 seconds instead of 3.
    auto* seq = action<engine::Sequence>("Sequence():create(MoveBy():create(1, 1, 0), MoveBy():create(1, 2, "
                                         "0), nil, MoveBy():create(1, 4, 0))");
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 2);
    auto* three = action<engine::Sequence>(
        "Sequence():create(MoveBy():create(1, 1, 0), MoveBy():create(1, 2, 0), MoveBy():create(1, 4, 0))");
    ASSERT_NE(three, nullptr);
    // ((a, b), c)
    auto* inner = dynamic_cast<engine::Sequence*>(three->getActionOne());
    ASSERT_NE(inner, nullptr);
    // The first part is itself a sequence holding the first two moves, 2 seconds long, and the
    // third move brings the whole to 3.
    EXPECT_FLOAT_EQ(inner->getDuration(), 2);
    EXPECT_FLOAT_EQ(three->getDuration(), 3);

    // The reverse runs the second part's reverse first.
    resetNode();
    auto* reversed = action<engine::Sequence>("Sequence():create(MoveBy():create(1, 1, 0), "
                                              "MoveBy():create(1, 0, 5)):reverse()");
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(className("a"), "Sequence");
    reversed->startWithTarget(node);
    // Both parts last one second, so at half progress the first of them is complete. That is the
    // reverse of the move by (0, 5), which leaves the node at (0, -5) with x not yet touched.
    reversed->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), -5, 1e-4);
    EXPECT_EQ(className("Spawn():create(MoveBy():create(1, 1, 0), FadeIn():create(2))"), "Spawn");
}

TEST_F(ActionWrapperTest, SpeedEasesAndRemoveSelf) {
    auto* speed = action<engine::Speed>("Speed():create(MoveBy():create(1, 1, 0), 2)");
    ASSERT_NE(speed, nullptr);
    // A negative speed is ignored and the old value of 2 stays; the positive one below is
    // accepted.
    run("a:setSpeed(-1) s = a:getSpeed()");
    EXPECT_EQ(global("s"), "2");
    run("a:setSpeed(3) s = a:getSpeed()");
    EXPECT_EQ(global("s"), "3");
    // Calling the class directly builds the same kind of action as create does.
    auto* made = action<engine::Speed>("Speed(MoveBy():create(1, 1, 0), 4)");
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->getSpeed(), 4);

    auto* elastic = action<engine::EaseElastic>("EaseElastic():create(MoveBy():create(1, 1, 0))");
    ASSERT_NE(elastic, nullptr);
    // The period is optional and falls back to 0.3 when the script leaves it out.
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
    EXPECT_FLOAT_EQ(
        action<engine::EaseElastic>("EaseElastic():create(MoveBy():create(1, 1, 0), 0.5)")->getPeriod(),
        0.5f);
    EXPECT_NE(action<engine::ActionEase>("EaseBackIn():create(MoveBy():create(1, 1, 0))"), nullptr);

    // Holds the argument as Lua source text, so quotes inside it decide whether the script passes
    // a string, a number or a boolean.
    struct Cleanup {
        const char* args;
        bool cleanup;
    };
    // Cleanup is on by default. It is turned off by false, by 0, and by the strings '0', 'false'
    // and 'False'; another string such as 'yes' leaves it on.
    for (const Cleanup& c : {Cleanup{"", true}, Cleanup{"'0'", false}, Cleanup{"0", false},
                             Cleanup{"'false'", false}, Cleanup{"'False'", false}, Cleanup{"'yes'", true},
                             Cleanup{"true", true}, Cleanup{"false", false}}) {
        SCOPED_TRACE(c.args);
        engine::Node* parent = engine::Node::create();
        engine::Node* child = engine::Node::create();
        child->runAction(engine::DelayTime::create(5)); // survives only without cleanup
        parent->addChild(child);
        // Leaving the parent drops the parent's reference, and the child is still inspected
        // afterwards.
        child->retain();
        auto* remove = action<engine::RemoveSelf>(std::string("RemoveSelf():create(") + c.args + ")");
        ASSERT_NE(remove, nullptr);
        remove->startWithTarget(child);
        remove->update(1);
        EXPECT_EQ(child->getParent(), nullptr);
        // Cleanup stops the child's running delay and leaves 0 actions; a removal without cleanup
        // leaves that 1 action in place.
        EXPECT_EQ(child->numberOfRunningActions(), c.cleanup ? 0u : 1u);
        child->release();
    }
}

// Follows animations from named frames into the shared cache and on into Animate. The steps build
// on one another: the script globals "c" and "got" and the cached "walk" are used again further
// down.
TEST_F(ActionWrapperTest, AnimationsFromCachedFramesAndTheAnimationCache) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    // The frames have no texture, as the test looks only at frame counts, delays and object
    // identity.
    frames->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 8, 8)), "one.png");
    frames->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(8, 0, 8, 8)), "two.png");
    // Frames reach the script as bare pointers, not as wrapped objects.
    lua_pushlightuserdata(L, frames->spriteFrameByName("one.png"));
    lua_setglobal(L, "one");
    lua_pushlightuserdata(L, frames->spriteFrameByName("two.png"));
    lua_setglobal(L, "two");
    lua_pushlightuserdata(L, &frames); // no frame: skipped
    lua_setglobal(L, "stray");

    // Three arguments: the frames spread over the duration.
    auto* walk = action<engine::Animation>("Animation():animationWithName('walk', 1, {one, stray, two, 42})");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 2u);
    // Only the two accepted frames share the second, giving 0.5 each; counting all four table
    // entries would give 0.25.
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(walk->getName(), "walk");
    // With the table as second argument there is no duration to spread, so the delay is 0.
    auto* still = action<engine::Animation>("Animation():animationWithName('still', {one})");
    ASSERT_NE(still, nullptr);
    EXPECT_FLOAT_EQ(still->getDelayPerUnit(), 0);

    run("c = AnimationCache() c:addAnimation(Animation():animationWithName('walk', 1, {one, two}), 'walk') "
        "c:addAnimation(nil, 'none')");
    // A number as the second argument respreads the cached animation itself.
    auto* cached = action<engine::Animation>("Animation():animationWithName('walk', 4)");
    ASSERT_NE(cached, nullptr);
    // The pointer is the cached object itself and not a copy, so whoever else uses this animation
    // gets the new delay of 4 / 2 = 2 seconds as well.
    EXPECT_EQ(cached, engine::AnimationCache::sharedAnimationCache()->animationByName("walk"));
    EXPECT_FLOAT_EQ(cached->getDelayPerUnit(), 2);
    // An unknown name and a second argument that is neither number nor table both give nil,
    // without an error.
    run("m1 = Animation():animationWithName('missing', 2) m2 = Animation():animationWithName('walk', 'x') "
        "m3 = c:animationByName('missing') got = c:animationByName('walk')");
    EXPECT_EQ(global("m1"), "nil");
    EXPECT_EQ(global("m2"), "nil");
    EXPECT_EQ(global("m3"), "nil");
    EXPECT_EQ(global("got"), "userdata");

    // Animate: the animation spread over the duration, restore only when true.
    auto* animate = action<engine::Animate>("Animate():create(3, got, true)");
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 3);
    EXPECT_TRUE(cached->getRestoreOriginalFrame());
    EXPECT_EQ(className("a:copy()"), "Animate");
    ASSERT_NE(action<engine::Animate>("Animate():actionWithAnimation(got, false)"), nullptr);
    EXPECT_FALSE(cached->getRestoreOriginalFrame());
    run("n1 = Animate():create(3) n2 = Animate():actionWithAnimation(Layer())");
    EXPECT_EQ(global("n1"), "nil");
    EXPECT_EQ(global("n2"), "nil");
    // The removal is made through the script object and checked on the shared cache, which shows
    // that both are the same one.
    run("c:removeAnimationByName('walk') c:release()");
    EXPECT_EQ(engine::AnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    // Both caches are shared by the whole process, so they are emptied to keep these frames and
    // names out of later tests.
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::AnimationCache::purgeSharedAnimationCache();
}

} // namespace
