// Script edit boxes: the keyboard's text typed into a tapped box, the text
// methods and the display length.
#include "ControlsFixture.h"

#include "engine/ui/NineSliceSprite.h"

using engine::Point;
using engine::Size;

namespace {

using EditBoxScriptTest = ControlsFixture;

// Typed text reaches a box through the view, and only while the box is being edited. A tap inside
// the box starts editing and a tap elsewhere ends it, after which the view has no taker for the
// text and returns false.
TEST_F(EditBoxScriptTest, ATappedBoxTakesTheKeyboardsText) {
    run("e = EditBox() e:setContentSize(200, 40) e:setPosition(240, 160)");
    auto* box = object<lua_EditBox>("e");
    ASSERT_NE(box, nullptr);
    // The box is not in a scene, so the test enters and leaves it by hand; the onExit() at the end
    // pairs with this call.
    box->onEnter();
    // The point (300, 170) lies within the 200 x 40 box at (240, 160); (10, 10) below is well
    // outside.
    tap(300, 170);
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(view.handleInsertText("Zhuge Liang"));
    run("t, n = e:getTextWithLen()");
    EXPECT_EQ(global("t"), "Zhuge Liang");
    EXPECT_EQ(global("n"), "11");
    tap(10, 10);
    EXPECT_FALSE(view.handleInsertText("lost"));
    box->onExit();
}

TEST_F(EditBoxScriptTest, TextMethods) {
    run("e = EditBox()");
    struct Case {
        const char* code;
        const char* text;
        const char* length;
    };
    // The length is a display width: an ideograph or Hangul syllable counts 2 and an ASCII letter
    // 1, so a syllable plus "x" gives 3. The cases share one box and run in order, which is why
    // the table argument still finds the "42" of the case before it.
    const Case cases[] = {
        {"e:setText('ab')", "ab", "2"},
        {"e:setText('\xE5\x88\x98\xE5\xA4\x87')", "\xE5\x88\x98\xE5\xA4\x87", "4"}, // two ideographs
        {"e:setText('\xEA\xB0\x80x')", "\xEA\xB0\x80x", "3"},                       // a Hangul syllable
        {"e:setText('\xF0\x9F\x90\x89')", "\xF0\x9F\x90\x89", "2"},                 // beyond the basic plane
        {"e:setText(42)", "42", "2"},
        {"e:setText({})", "42", "2"}, // not a string: nothing
        {"e:setText('')", "", "0"},
        {"e:setText('\xFF\xFE')", "\xFF\xFE", "2"}, // not UTF-8: its bytes
    };
    for (const Case& c : cases) {
        const std::string code = std::string(c.code) + " t, n = e:getTextWithLen() g = e:getText()";
        // Both getters must agree on the text, so it is read through each of them.
        run(code.c_str());
        EXPECT_EQ(global("t"), c.text) << c.code;
        EXPECT_EQ(global("g"), c.text) << c.code;
        EXPECT_EQ(global("n"), c.length) << c.code;
    }
    // No object entries.
    EXPECT_NE(luaL_dostring(L, "e:retain()"), 0);
    // The failed call leaves its error message on the Lua stack.
    lua_pop(L, 1);
    auto* box = object<lua_EditBox>("e");
    // Constructor and test hold one reference each, and clearing the pool gives up the
    // constructor's, leaving 2 - 1 = 1. Without this retain the clear would destroy the box. After
    // the release below, the script's "e" must not be used.
    box->retain();
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_EQ(box->retainCount(), 1u) << "the script constructor autoreleases";
    box->release();
}

TEST_F(EditBoxScriptTest, InitSetsTheBackgroundsOfTheStates) {
    auto* box = new lua_EditBox();
    box->autorelease();
    // With no backgrounds Init fails, yet the same box can be initialised again with all three.
    EXPECT_FALSE(box->Init(Size(100, 30), nullptr, nullptr, nullptr));
    auto* normal = engine::NineSliceSprite::create();
    auto* pressed = engine::NineSliceSprite::create();
    auto* disabled = engine::NineSliceSprite::create();
    EXPECT_TRUE(box->Init(Size(100, 30), normal, pressed, disabled));
    EXPECT_EQ(box->getBackgroundSpriteForState(engine::Control::kStateNormal), normal);
    EXPECT_EQ(box->getBackgroundSpriteForState(engine::Control::kStateHighlighted), pressed);
    EXPECT_EQ(box->getBackgroundSpriteForState(engine::Control::kStateDisabled), disabled);
    // Disabling swaps the visible background: the disabled one shows and the normal one is hidden.
    box->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
}

} // namespace
