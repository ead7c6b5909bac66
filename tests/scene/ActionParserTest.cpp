/*
 * Checks how action texts such as "MoveBy(1,{10,-5})" turn into engine actions, judged by their
 * type, their duration and the state of a node after playing them. It also covers the splitting of
 * parameters, scripts of several lines, and text keys that start with a hash sign. The fixture
 * gathers failed checks in failedChecks, which separates input that is refused silently from input
 * that is reported.
 */
#include "SceneLoaderFixture.h"

#include "engine/actions/Actions.h"
#include "src/scene/ActionParserManager.h"
#include "src/scene/MiniActions.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"
#include "src/ui/lua_StringResource.h"

namespace {

class ActionParserTest : public SceneLoaderFixture {
protected:
    // The parser manager is a shared instance; purging it keeps one test's state from reaching the
    // next.
    ~ActionParserTest() override { ActionParserManager::purge(); }
    static engine::Action* convert(const std::string& text) {
        return ActionParserManager::share()->convert(text);
    }
    // Runs the action on a fresh node to its end.
    engine::Node* played(engine::Action* action) {
        // The node is autoreleased, so callers must not release it. A null or instant-less cast
        // result leaves it untouched, and the caller's expectation on its state then fails.
        auto* node = new lua_Sprite();
        node->autorelease();
        node->init();
        auto* finite = dynamic_cast<engine::FiniteTimeAction*>(action);
        if (!finite) return node;
        finite->startWithTarget(node);
        finite->step(0);
        // Steps slightly past the end, for instance 0.201 for a duration of 0.2, so that rounding
        // cannot leave the action just short of its final state.
        finite->step(finite->getDuration() + 0.001f);
        return node;
    }
};

TEST_F(ActionParserTest, ActionTextsBecomeTheirActions) {
    engine::Action* move = convert("MoveBy(1,{10,-5})");
    ASSERT_NE(dynamic_cast<engine::MoveBy*>(move), nullptr);
    EXPECT_FLOAT_EQ(static_cast<engine::MoveBy*>(move)->getDuration(), 1.0f);
    // The fresh node starts at the origin, so its position equals the offset moved.
    EXPECT_EQ(played(move)->getPosition(), engine::Point(10, -5));

    engine::Node* scaled = played(convert("ScaleTo(0.2,1.5)"));
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(scaled->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(played(convert("ScaleTo(0.2,1.5,2)"))->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(played(convert("RotateBy(0.5,90)"))->getRotation(), 90.0f);
    // Opacity is cut to one byte and not clamped: 300 - 256 = 44.
    EXPECT_EQ(static_cast<lua_Sprite*>(played(convert("FadeTo(0.5,300)")))->getOpacity(), 300 & 0xFF);

    // The fourth parameter of a skew picks the easing around it: 0 gives EaseIn, 1 EaseOut and 2
    // EaseInOut. Another value, like the 3 below, gives no action at all.
    auto* eased = dynamic_cast<engine::EaseOut*>(convert("SkewTo(1,10,0,1,2.5)"));
    ASSERT_NE(eased, nullptr);
    EXPECT_NE(dynamic_cast<engine::SkewTo*>(eased->getInnerAction()), nullptr);
    EXPECT_NE(dynamic_cast<engine::EaseIn*>(convert("SkewBy(1,10,0,0,2)")), nullptr);
    EXPECT_NE(dynamic_cast<engine::EaseInOut*>(convert("SkewBy(1,10,0,2,2)")), nullptr);
    EXPECT_EQ(convert("SkewTo(1,10,0,3,2.5)"), nullptr);
    EXPECT_NE(dynamic_cast<engine::Show*>(convert("Show()")), nullptr);
    EXPECT_NE(dynamic_cast<engine::Hide*>(convert("Hide()")), nullptr);
    EXPECT_NE(dynamic_cast<engine::DelayTime*>(convert("DelayTime(2)")), nullptr);
    EXPECT_EQ(convert("Jump(1)"), nullptr);
    // The unknown easing and the unknown name "Jump" were refused without a failed check, unlike a
    // wrong number of parameters.
    EXPECT_TRUE(failedChecks.empty());
}

TEST_F(ActionParserTest, AWrongParameterCountIsReportedAndMissingOnesReadAsZero) {
    engine::Action* move = convert("MoveBy(1)");
    ASSERT_NE(move, nullptr);
    // The offset is missing and reads as {0,0}, so the action exists and plays but moves nothing.
    EXPECT_EQ(played(move)->getPosition(), engine::Point(0, 0));
    EXPECT_EQ(convert("Animate(1,noSuchAnimation)"), nullptr);
    EXPECT_EQ(failedChecks, (std::vector<std::string>{"", ""}));
}

TEST_F(ActionParserTest, ParametersSplitAtCommasOutsideBraces) {
    struct Case {
        const char* text;
        std::vector<std::string> params;
    };
    // Only commas at brace depth 0 split. In "{1,{2,3}},4" the first two commas lie at depths 1
    // and 2, so the text falls into two pieces. A trailing comma still opens one last, empty
    // piece.
    const Case cases[] = {
        {"1,{10,20},x", {"1", "{10,20}", "x"}},
        {"{1,{2,3}},4", {"{1,{2,3}}", "4"}},
        {"{1,2", {"{1,2"}}, // braces that never close end with the text
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> params;
        ActionParserManager::spliteParams(c.text, params);
        EXPECT_EQ(params, c.params) << c.text;
    }
}

TEST_F(ActionParserTest, MiniActionScriptRunsLinesInSequenceAndPartsTogether) {
    auto* node = new lua_Sprite();
    node->autorelease();
    node->init();
    node->onEnter();
    SceneSettings properties;
    // A newline starts the next step of the sequence, a semicolon joins parts that run together,
    // and the blank line adds no step.
    properties.set("create", "FadeTo(0.5,0);MoveBy(0.5,{0,30})\n\nHide()");
    ZRNLevelLoader loader;
    ZRNLevelLoaderXmlNodeParser* parser = ZRNLevelLoader::findXmlParse("Sprite");
    ASSERT_NE(parser, nullptr);
    parser->initMiniAction(node, &loader, properties);
    auto* sequence = dynamic_cast<engine::Sequence*>(node->getActionByTag(mini_actions::kTag));
    ASSERT_NE(sequence, nullptr);
    // The fade and the move share the same 0.5 seconds, and Hide() adds nothing.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
    engine::ActionManager* actions = node->getActionManager();
    // Ten updates of 0.1 make 1 second, twice the script's length, which leaves frames to spare
    // for the closing Hide().
    for (int frame = 0; frame < 10; ++frame)
        actions->update(0.1f);
    EXPECT_EQ(node->getPosition(), engine::Point(0, 30));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    node->onExit();

    // Repeated: 65535 times, each round opening with a zero-length delay.
    engine::Action* repeated = mini_actions::build("Show()", true);
    auto* repeat = dynamic_cast<engine::Repeat*>(repeated);
    ASSERT_NE(repeat, nullptr);
    // Any number of rounds of zero length still lasts 0 seconds.
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.0f);
    EXPECT_NE(dynamic_cast<engine::Sequence*>(repeat->getInnerAction()), nullptr);
    // When no part of a script is known, the result is null and not an empty sequence.
    EXPECT_EQ(mini_actions::build("Jump(1);Nothing()\nNone()", false), nullptr);
}

TEST_F(ActionParserTest, TextKeysAreLookedUpOnlyWithOneHashSign) {
    // These three come back unchanged and need no text table, which is loaded only afterwards.
    EXPECT_EQ(ZRNLevelLoaderXmlNodeParser::checkResourceString("##title"), "##title");
    EXPECT_EQ(ZRNLevelLoaderXmlNodeParser::checkResourceString("#"), "#");
    EXPECT_EQ(ZRNLevelLoaderXmlNodeParser::checkResourceString("plain"), "plain");
    // 22 is the length of the JSON text in bytes.
    lua_StringResource::share()->parseJsonString("{\"title\":\"Red Cliffs\"}", 22);
    EXPECT_EQ(ZRNLevelLoaderXmlNodeParser::checkResourceString("#title"), "Red Cliffs");
    EXPECT_EQ(ZRNLevelLoaderXmlNodeParser::checkResourceString("#missing"), "");
}

} // namespace
