// The value slider: its range, touches along the background, the script
// methods and the Lua callback of its value changes.
#include "UiFixture.h"

#include "engine/sprite/Sprite.h"
#include "src/ui/lua_ControlSlider.h"

namespace {

// The sprite has no texture, so its texture rectangle alone gives it the size that the slider's
// positions are measured by.
engine::Sprite* bar(float w, float h) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, w, h));
    return sprite;
}

class ControlSliderTest : public UiFixture {
protected:
    ControlSliderTest() {
        Lunar<lua_ControlSlider>::Register_noGc(L);
        root = engine::Node::create();
        root->retain();
        // A background of 200 x 20 centred on (240, 160): x 140 to 340.
        slider = lua_ControlSlider::create(bar(200, 20), bar(200, 20), bar(20, 20));
        slider->setPosition(engine::Point(240, 160));
        root->addChild(slider);
        Lunar<lua_ControlSlider>::push(L, slider, false);
        lua_setglobal(L, "slider");
    }
    ~ControlSliderTest() override { root->release(); }
    double value() {
        run("v = slider:getValue()");
        return std::stod(global("v"));
    }
    // The touch lies on the slider's centre line. It is ended only if it was claimed, so a refused
    // one must leave the value as it was.
    void touchAtX(float x) {
        engine::Touch* touch = touchAt(x, 160);
        if (slider->ccTouchBegan(touch, nullptr)) slider->ccTouchEnded(touch, nullptr);
    }

    engine::Node* root = nullptr;
    lua_ControlSlider* slider = nullptr;
};

// Along the 200 wide background x 240 is halfway, (240 - 140) / 200 * 10 = 5, and x 340 is the
// end, 10. The thumb's position is relative to the slider, hence 200 there and not 340.
TEST_F(ControlSliderTest, AFreshSliderStaysAtZeroUntilARangeIsSet) {
    EXPECT_EQ(value(), 0);
    touchAtX(300);
    EXPECT_EQ(value(), 0);
    run("slider:setMaximumValue(10)");
    touchAtX(240);
    EXPECT_FLOAT_EQ(slider->getValue(), 5);
    touchAtX(340);
    EXPECT_FLOAT_EQ(slider->getValue(), 10);
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPosition().x, 200);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 200);
    touchAtX(100); // beside the thumb's reach: refused
    EXPECT_FLOAT_EQ(slider->getValue(), 10);
}

// A minimum of 5 above the maximum of 3 lifts the maximum to 5, and the value 0 is then drawn up
// into the range. At the other end 99 is cut to 10.
TEST_F(ControlSliderTest, TheRangeAndScriptValues) {
    run("slider:setMaximumValue(3)");
    run("slider:setMinimumValue(5)");
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 5);
    EXPECT_EQ(value(), 5);
    run("slider:setMinimumValue(0) slider:setMaximumValue(10) slider:setValue(7)");
    EXPECT_EQ(value(), 7);
    // 0 is a value like any other; a missing or non-number one is ignored.
    run("slider:setValue(0)");
    EXPECT_EQ(value(), 0);
    run("slider:setValue(4) slider:setValue() slider:setValue('x')");
    EXPECT_EQ(value(), 4);
    run("slider:setValue(99)");
    EXPECT_EQ(value(), 10);
}

TEST_F(ControlSliderTest, ValueChangesCallTheNamedFunction) {
    run(R"(
        seen = {}
        function onSlide(v) seen[#seen + 1] = v end
        slider:setMaximumValue(10)
        slider:setLuaCallback("onSlide")
        slider:setValue(6)
        count, last = #seen, seen[#seen]
    )");
    EXPECT_EQ(global("count"), "1");
    EXPECT_EQ(global("last"), "6");
    // The callback runs on this same Lua state, so a touch must leave the stack as high as it
    // found it.
    const int top = lua_gettop(L);
    touchAtX(240);
    EXPECT_EQ(lua_gettop(L), top);
    run("last = seen[#seen]");
    EXPECT_EQ(global("last"), "5");
    // Enabled, a touch at x 300 would give (300 - 140) / 200 * 10 = 8. The value staying at 5
    // shows the touch was ignored.
    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    touchAtX(300);
    EXPECT_FLOAT_EQ(slider->getValue(), 5);
}

} // namespace
