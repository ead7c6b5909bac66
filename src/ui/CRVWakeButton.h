#pragma once

#include "src/battle/units/CRVSkillButton.h"
#include "src/ui/lua_Scale9Sprite.h"

#include "src/battle/field/CRVLifeBarAuto.h"

// The HUD's wake button of one hero: a nine-slice button that shows the
// hero's HP and fury bars, lights up when the fury is full and, when
// tapped (or at once when the battle wakes by itself), starts the hero's
// wake. The scripts' callback object of the button hears of every change
// of look through its hooks, each called with the button's tag.
class CRVWakeButton : public lua_Scale9Sprite, public CRVSkillButton {
public:
    // The hooks of the button's callback object.
    static constexpr const char* kInitHook = "InitSkillButton";
    static constexpr const char* kNormalHook = "SetSkillButtonNormal";
    static constexpr const char* kGrayHook = "SetSkillButtonGray";
    static constexpr const char* kLightenHook = "SetSkillButtonLighten";
    static constexpr const char* kClockHook = "SetSkillButtonClock";
    // The bars' string tags and the children that place them.
    static constexpr const char* kLifeBarTag = "spLifeBar";
    static constexpr const char* kFuryBarTag = "spFury";
    static constexpr const char* kLifeBarPlace = "LifeBarPos";
    static constexpr const char* kFuryBarPlace = "FuryPos";

    // What a hook's second argument is.
    enum ArgTypeToLua { kArgInteger = 1, kArgNumber = 2, kArgString = 3, kArgBoolean = 4 };

    CRVWakeButton() = default;
    ~CRVWakeButton() override;

    // --- touch ---
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- the hero's side ---
    // Links the hero, makes its bars and tells the scripts; null only lets
    // go of the hero (its bars stop reading it).
    void setTarget(lua_CRVSpriteRole* hero) override;
    void updateProgress(float) override {}
    void show(bool) override {}
    void quench(bool off) override;
    void clock(float seconds) override;
    float getFury() override;
    bool remand(bool hold) override;
    void setLifeBar(CRVLifeBarAuto* bar) override { m_pLifeBar.reset(bar); }
    void setFuryBar(CRVLifeBarAuto* bar) override { m_pFuryBar.reset(bar); }
    CRVLifeBarAuto* getLifeBar() override { return m_pLifeBar.get(); }
    CRVLifeBarAuto* getFuryBar() override { return m_pFuryBar.get(); }
    // A tap counts only now: touches on, lit, not held, linked, no wake
    // pausing the battle, a battle playing without waking by itself.
    virtual bool enableTouchForBattle();

    // Asks the hero to wake; false when it refuses (nothing else happens).
    bool waking();
    // The fury bar's callbacks.
    void onFuryFull();
    void onRollback();

    // The hook with the button's tag and, by its type, the value.
    void luaSetSkillButton(const char* hook, int argType, double value);

    bool isActive() const { return m_bActive; }
    bool isLit() const { return m_bLit; }

    // --- engine overrides ---
    void onEnter() override;
    void onExit() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

protected:
    void onInit();
    void addAutoBarToChildren(CRVLifeBarAuto* bar, const char* barTag, const char* placeTag);
    void callHook(const char* hook) { luaSetSkillButton(hook, 0, 0); }
    void unbindBars();

    // Children of the button, held weakly.
    engine::WeakRef<CRVLifeBarAuto> m_pLifeBar;
    engine::WeakRef<CRVLifeBarAuto> m_pFuryBar;
    bool m_bActive = false;
    bool m_bLit = false;
    bool m_bLastAllDisable = false;
};
