/*
 * Loads small scene files, each with one top-level element, and checks which node class comes out,
 * which values it took from the attributes and which failure messages were recorded. A test
 * describes an element, buildOne writes and loads it under a new parent, and a cast to the
 * expected class proves the choice of parser. The parent of the latest load stays in the fixture,
 * so a test can still ask what was built when buildOne answers null.
 */
#include "SceneLoaderFixture.h"

#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/scene/LabelParser.h"
#include "src/scene/PlainNodeParsers.h"
#include "src/ui/lua_CRVDispatch.h"
#include "src/ui/lua_CRVWakeButton.h"
#include "src/ui/lua_RVGaugeTank.h"
#include "src/ui/lua_RVMagicSprite.h"

#include <algorithm>

namespace {

class WidgetParsersTest : public SceneLoaderFixture {
protected:
    // Builds the one element under a parent and answers what it built.
    engine::Node* buildOne(const SceneElement& element) {
        write("one.dwq", SceneFile().add(element));
        // A new parent for each call keeps the count below to this element, even when a test
        // builds several in a row under the same file name.
        parent = makeParent(200, 100);
        loadNow("one.dwq", parent);
        const std::vector<engine::Node*> built = builtChildren(parent);
        // Null stands for no node and for several alike, so a test that expects nothing to be
        // built also looks at builtChildren(parent).
        return built.size() == 1 ? built[0] : nullptr;
    }
    bool checked(const std::string& message) const {
        // The whole message has to match, double spaces and GUID included; part of a message is
        // not found.
        return std::find(failedChecks.begin(), failedChecks.end(), message) != failedChecks.end();
    }
    engine::Node* parent = nullptr;
};

TEST_F(WidgetParsersTest, SliderEndsWithItsValueClampedToTheFilesRange) {
    struct Case {
        const char* value;
        const char* minimum;
        const char* maximum;
        float expectedValue;
        float expectedMaximum;
    };
    const Case cases[] = {{"50", "0", "100", 50, 100}, {"150", "0", "100", 100, 100}, {"", "", "", 0, 0}};
    for (const Case& c : cases) {
        SceneElement element = shown("ControlSlider");
        // A case without a value leaves out all three attributes, which tests the slider's result
        // when the file gives no range.
        if (*c.value)
            element.set("Value", c.value).set("MinimumValue", c.minimum).set("MaximumValue", c.maximum);
        auto* slider = dynamic_cast<lua_ControlSlider*>(buildOne(element));
        ASSERT_NE(slider, nullptr);
        // 150 in the range 0 to 100 ends as 100, while 50 stays as it is.
        EXPECT_EQ(slider->getValue(), c.expectedValue) << c.value;
        EXPECT_EQ(slider->getMaximumValue(), c.expectedMaximum) << c.value;
        EXPECT_EQ(slider->getMinimumValue(), 0.0f);
    }
}

TEST_F(WidgetParsersTest, SceneTakesTheOriginAndTheWindowSize) {
    SceneElement element = shown("Scene");
    element.set("position", "{30,40}").set("contentSize", "{10,10}");
    engine::Node* scene = buildOne(element);
    ASSERT_NE(dynamic_cast<lua_Scene*>(scene), nullptr);
    // Neither {30,40} nor {10,10} from the file survives: a scene ignores both attributes.
    EXPECT_EQ(scene->getPosition(), engine::Point(0, 0));
    EXPECT_EQ(scene->getContentSize(), engine::Size(480, 320));
}

TEST_F(WidgetParsersTest, SpriteWithoutOpacityOrColourIsClearAndBlackButANineSliceKeepsItsDefaults) {
    auto* sprite = dynamic_cast<lua_Sprite*>(buildOne(shown("Sprite")));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_EQ(sprite->getColor(), (engine::Color3B{0, 0, 0}));

    SceneElement coloured = shown("Sprite");
    // 511 is 256 + 255, so keeping one byte leaves 255. The colour is written as two pairs, and
    // its first three numbers become red, green and blue.
    coloured.set("Opacity", "511").set("Color", "{{10,20},{30,0}}").set("IsFlipX", "true");
    sprite = dynamic_cast<lua_Sprite*>(buildOne(coloured));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOpacity(), 255); // the low 8 bits
    EXPECT_EQ(sprite->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_TRUE(sprite->isFlipX());

    SceneElement nineSlice = shown("Scale9Sprite");
    nineSlice.set("spriteFrameName", "missing.png");
    auto* box = dynamic_cast<lua_Scale9Sprite*>(buildOne(nineSlice));
    // The frame name leads to no picture here, yet the node must still be built.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(box->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(WidgetParsersTest, NodeIsASpriteWithoutPicture) {
    SceneElement element = shown("Node");
    element.set("SpriteFileName", "anything.png").set("Opacity", "9");
    auto* node = dynamic_cast<lua_Sprite*>(buildOne(element));
    ASSERT_NE(node, nullptr);
    // The element names a picture file, but a Node must neither load it nor remember its name.
    EXPECT_EQ(node->getTexture(), nullptr);
    EXPECT_TRUE(node->getFileName().empty());
}

TEST_F(WidgetParsersTest, EditBoxNeedsItsFrameAndTakesThePlaceholderSizeFromMaxLength) {
    SceneElement element = shown("EditBox");
    element.set("spriteFrameName", "field.png")
        .set("contentSize", "{120,30}")
        .set("MaxLength", "10")
        .set("PlaceholderFontName", "Arial")
        .set("PlaceHolder", "name")
        .set("InputMode", "99");
    auto* box = dynamic_cast<lua_EditBox*>(buildOne(element));
    ASSERT_NE(box, nullptr);
    // No placeholder font size is set above; the 10 comes from MaxLength, which also keeps its own
    // meaning as the length limit.
    EXPECT_EQ(box->getPlaceholderFontSize(), 10.0f);
    EXPECT_EQ(box->getMaxLength(), 10);
    EXPECT_EQ(box->getPlaceHolder(), "name");
    EXPECT_EQ(box->getInputMode(), engine::EditBox::kInputModeSingleLine); // out of range: clamped

    SceneElement bare = shown("EditBox");
    // The child shows that refusing an element drops everything below it too, instead of attaching
    // the child to the parent.
    bare.add(shown("Sprite"));
    EXPECT_EQ(buildOne(bare), nullptr);
    EXPECT_TRUE(builtChildren(parent).empty()); // nor its children
    EXPECT_TRUE(checked("spriteFrameName == NULL"));
}

TEST_F(WidgetParsersTest, LabelBreaksLinesAndReportsAFontItCannotUse) {
    // The input holds a backslash followed by the letter n, two characters, and each such pair
    // becomes one real line break.
    EXPECT_EQ(LabelParser::lineBreaks("one\\ntwo\\n"), "one\ntwo\n");
    // Other backslashes stay untouched: the doubled one is not reduced to one, and a single one at
    // the very end has no following character to pair with.
    EXPECT_EQ(LabelParser::lineBreaks("a\\\\b\\"), "a\\\\b\\");
    SceneElement element = shown("LabelBMFont");
    element.set("FntFile", "fonts/none.fnt").set("String", "x").set("GUID", "g-7");
    auto* label = dynamic_cast<lua_Label*>(buildOne(element));
    ASSERT_NE(label, nullptr);
    // A label whose font fails is still built, but the "x" from the file does not reach it.
    EXPECT_TRUE(label->getString().empty());
    EXPECT_TRUE(checked("ERROR :  The New  BMFont Label Init Wrong!  GUID : g-7"));
    SceneElement outline = shown("LabelTTF");
    outline.set("FontName", "none.ttf").set("GUID", "g-8").set("bUseDistanceField", "true");
    ASSERT_NE(buildOne(outline), nullptr); // a size of 0 divides nothing
    EXPECT_TRUE(checked("ERROR :  The New  TTF Label Init Wrong!  GUID : g-8"));
}

TEST_F(WidgetParsersTest, GameNodesOfTheBattle) {
    SceneElement gauge = shown("RVGaugeTank");
    gauge.add(shown("Node").set("stringTag", "red_pos").set("position", "{5,6}"));
    write("gauge.dwq", SceneFile().add(gauge));
    parent = makeParent();
    loadNow("gauge.dwq", parent);
    ASSERT_EQ(builtChildren(parent).size(), 1u);
    auto* tank = dynamic_cast<lua_RVGaugeTank*>(builtChildren(parent)[0]);
    ASSERT_NE(tank, nullptr);
    // The marker is read only after this call, and its position shows that it comes from the child
    // tagged "red_pos".
    tank->initTank();
    ASSERT_NE(tank->getRedMarker(), nullptr);
    EXPECT_EQ(tank->getRedMarker()->getPosition(), engine::Point(5, 6));

    SceneElement blood("Anything");
    // The custom class decides what is built here; the element type "Anything" plays no part in
    // the choice.
    blood.customClass = "CRVMultilayerBlood";
    EXPECT_NE(dynamic_cast<lua_CRVMultilayerBlood*>(buildOne(blood)), nullptr);

    // The HUD's buttons: the dispatch button a sprite with its parts, the
    // wake button a nine-slice with the places of its hero's bars.
    SceneElement dispatch = shown("CRVDispatch");
    dispatch.set("stringTag", "TroopColumn").add(shown("Sprite").set("stringTag", "BottomConvex"));
    auto* built = dynamic_cast<lua_CRVDispatch*>(buildOne(dispatch));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getStringTag(), "TroopColumn");
    // Exactly one child means that the part from the file is attached and that the parser adds
    // none of its own.
    ASSERT_EQ(built->getChildren().size(), 1u);
    EXPECT_EQ(built->getChildren()[0]->getStringTag(), "BottomConvex");

    // The potion card: a sprite with its parts, a card of no kind yet.
    SceneElement potion = shown("RVMagicSprite");
    potion.set("tag", "3").add(shown("Sprite").set("stringTag", "BuyPotion"));
    auto* card = dynamic_cast<lua_RVMagicSprite*>(buildOne(potion));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTag(), 3);
    ASSERT_EQ(card->getChildren().size(), 1u);
    EXPECT_EQ(card->getChildren()[0]->getStringTag(), "BuyPotion");
    EXPECT_FALSE(card->isAvailable());
    EXPECT_EQ(card->getPotionType(), 0);

    SceneElement wake = shown("CRVWakeButton");
    wake.set("tag", "1").add(shown("Node").set("stringTag", "LifeBarPos").set("position", "{40,20}"));
    auto* button = dynamic_cast<lua_CRVWakeButton*>(buildOne(wake));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 1);
    EXPECT_FALSE(button->isActive()) << "no hero yet";
}

TEST_F(WidgetParsersTest, ModuleAndGroupElements) {
    SceneElement module = shown("NormalModule");
    module.set("position", "{100,50}")
        .set("contentSize", "{40,20}")
        .add(shown("Sprite").set("position", "{1,1}"));
    engine::Node* sprite = buildOne(module);
    // The parent must hold a single node; a node for the module next to the sprite would make
    // buildOne answer null.
    ASSERT_NE(sprite, nullptr);
    // Its own position is "position" plus the module's offset.
    EXPECT_EQ(sprite->getPosition(), engine::Point(180, 90));

    SceneElement include("Include");
    include.set("file", "ui/part_%dx%d.dwq").add(shown("Sprite"));
    // An include reached as an ordinary element builds nothing, its child included, and leaves the
    // message "no use".
    EXPECT_EQ(buildOne(include), nullptr);
    EXPECT_TRUE(builtChildren(parent).empty());
    EXPECT_TRUE(checked("no use"));
    // The two %d take the width and height of the window, 480 and 320, in that order.
    EXPECT_EQ(IncludeParse::includeName("ui/part_%dx%d.dwq"), "ui/part_480x320.dwq");
}

} // namespace
