/*
 * Declares the slider's state and its two faces: virtual C++ accessors, and script methods of the
 * same names that take a lua_State* and return how many results they pushed. The current value is
 * kept between the minimum and maximum, while a second pair of allowed limits bounds only values
 * worked out from a position. The visible parts live in two parallel sets of pointers, and each
 * initialiser fills one set.
 */
#pragma once

#include "engine/ui/Control.h"
#include "src/binding/Lunar.h"

#include <string>

namespace engine {
// Pointers are all this header needs of these types, so code that uses their members includes the
// full headers itself.
class Sprite;
class NineSliceSprite;
class ColorNode;
} // namespace engine

// Script class "ControlSlider": a horizontal value slider on the control
// base, drawn by a background, a progress bar that grows with the value
// and a thumb, from sprites or from nine-slice sprites. Its value changes
// call the Lua function named by setLuaCallback.
class lua_ControlSlider : public engine::Control {
public:
    static const char className[];
    static Lunar<lua_ControlSlider>::RegType methods[];

    // Leaves the slider without parts; one of the two initialisers has to run before it can show a
    // value.
    lua_ControlSlider() = default;
    // (backgroundFrame, progressFrame, thumbFrame [, nineSlice])
    explicit lua_ControlSlider(lua_State* L);
    ~lua_ControlSlider() override;
    static lua_ControlSlider* create(engine::Sprite* background, engine::Sprite* progress,
                                     engine::Sprite* thumb);
    static lua_ControlSlider* create(const char* backgroundFile, const char* progressFile,
                                     const char* thumbFile);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void setEnabled(bool enabled) override;
    // Places the thumb and sizes the bar from the current value. setValue() calls it, and it does
    // nothing while there is no thumb.
    void needsLayout() override;
    bool isTouchInside(engine::Touch* touch) override;

    virtual float getValue() const { return m_fValue; }
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_fMinimumValue; }
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_fMaximumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() const { return m_fMinimumAllowedValue; }
    // Stores the bound alone: the current value stays and no event is sent. setMinimumValue()
    // overwrites it, so a narrower touch range has to be set after the limits. The maximum works
    // the same way.
    virtual void setMinimumAllowedValue(float value) { m_fMinimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_fMaximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_fMaximumAllowedValue = value; }
    virtual engine::Sprite* getThumbSprite() const { return m_pThumbSprite; }
    virtual void setThumbSprite(engine::Sprite* sprite);
    virtual engine::Sprite* getProgressSprite() const { return m_pProgressSprite; }
    virtual void setProgressSprite(engine::Sprite* sprite);
    virtual engine::Sprite* getBackgroundSprite() const { return m_pBackgroundSprite; }
    virtual void setBackgroundSprite(engine::Sprite* sprite);
    virtual engine::NineSliceSprite* getThumbScale9Sprite() const { return m_pThumbScale9; }
    virtual void setThumbScale9Sprite(engine::NineSliceSprite* sprite);
    virtual engine::NineSliceSprite* getProgressScale9Sprite() const { return m_pProgressScale9; }
    virtual void setProgressScale9Sprite(engine::NineSliceSprite* sprite);
    virtual engine::NineSliceSprite* getBackgroundScale9Sprite() const { return m_pBackgroundScale9; }
    virtual void setBackgroundScale9Sprite(engine::NineSliceSprite* sprite);
    virtual int getObject(lua_State* L);
    virtual bool initWithSprites(engine::Sprite* background, engine::Sprite* progress, engine::Sprite* thumb);
    virtual bool initWithScale9Sprites(engine::NineSliceSprite* background, engine::NineSliceSprite* progress,
                                       engine::NineSliceSprite* thumb);

    // The value at a point of the slider's space.
    float valueForLocation(const engine::Point& location) const;
    // The registered target action of the value-changed event.
    void valueChanged(engine::Object* sender, unsigned events);

    int setValue(lua_State* L);
    int setMinimumValue(lua_State* L);
    int setMaximumValue(lua_State* L);
    int getValue(lua_State* L);
    int setLuaCallback(lua_State* L);

private:
    engine::ColorNode* thumb() const;
    engine::ColorNode* background() const;
    engine::ColorNode* progress() const;
    float backgroundWidth() const;
    // The touch in slider space, with x held between 0 and the background width.
    engine::Point locationOf(engine::Touch* touch) const;
    bool layOut(engine::ColorNode* background, engine::ColorNode* progress, engine::ColorNode* thumb);

    // Written only by setValue(), so each change is followed by a layout and an event.
    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
    // Used by valueForLocation(). With limits 0..100 and an allowed maximum of 80, a touch at 90%
    // of the width gives 80, while setValue(90) keeps 90.
    float m_fMinimumAllowedValue = 0;
    float m_fMaximumAllowedValue = 0;
    // This and the five pointers below are held references, released in the destructor; change
    // them through the setters so that the counts stay balanced.
    engine::Sprite* m_pThumbSprite = nullptr;
    engine::Sprite* m_pProgressSprite = nullptr;
    engine::Sprite* m_pBackgroundSprite = nullptr;
    engine::NineSliceSprite* m_pThumbScale9 = nullptr;
    engine::NineSliceSprite* m_pProgressScale9 = nullptr;
    engine::NineSliceSprite* m_pBackgroundScale9 = nullptr;
    // Set by the first setLuaCallback() and not cleared again, so the event handler is added once.
    bool m_bCallbackRegistered = false;
    std::string m_sLuaCallback;
};
