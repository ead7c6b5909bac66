#pragma once

#include "src/ui/lua_Sprite.h"

// Script class Button: a Sprite with press feedback (scale and glow), a
// cool time (200 ms for script-made buttons) and the single-touch lock
// shared by every button.
class lua_Button : public lua_Sprite {
public:
    static const char className[];
    static Lunar<lua_Button>::RegType methods[];

    // The child that keeps its place and size on screen while pressed.
    static constexpr int kSteadyChildTag = 8384;
    static constexpr int kScriptCoolTime = 200;

    explicit lua_Button(int coolTime = 0);
    explicit lua_Button(lua_State* L);

    static engine::Node* m_pTouchBeginButton;
    static int m_lLastTouchTime;

    void CallFuncTouchBegan() override;
    void CallFuncTouchEnded() override;
    virtual bool getIsGlowTouchBegin() const { return m_bPressFeedback; }
    virtual void setIsGlowTouchBegin(bool on) { m_bPressFeedback = on; }
    virtual float getScaleTouchBegin() const { return m_fPressScale; }
    virtual void setScaleTouchBegin(float scale) { m_fPressScale = scale; }
    virtual engine::Point getScaleOrg() const { return m_obRestingScale; }
    virtual void setScaleOrg(const engine::Point& scale) { m_obRestingScale = scale; }

    int getObject(lua_State* L) override;
    void onEnter() override;
    void onExit() override;
    bool checkParentState() override { return true; }
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

private:
    // Scales the button to resting x factor, keeping the steady child.
    void applyPressScale(float factor);

    bool m_bPressFeedback = false;
    float m_fPressScale = 1.0f;
    engine::Point m_obRestingScale{1.0f, 1.0f};
};
