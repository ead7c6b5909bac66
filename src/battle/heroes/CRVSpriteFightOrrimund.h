#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

#include <string>

// Orrimund's attack: Fight drops his weapon on one of the targets drawn at
// random; Fight2 makes him vanish, reappear over a random target, strike
// there with a screen shake and come back to where he stood.
class CRVSpriteFightOrrimund : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOrrimund)

    // The tag of the vanishing strike's sequence on the host.
    static constexpr int kVanishTag = 3000;
    static constexpr int kFight = 1;
    static constexpr int kFight2 = 24;

    void interrupt() override;
    void onRealFight() override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
    void checkWeapon() override;
    void checkDamageBonus() override;

    // --- own ---
    virtual void onDisappear();
    virtual void onAppear();
    virtual void onRealFightForFight2();

    const engine::Point& getVanishPoint() const { return m_ptVanish; }
    const engine::Point& getReturnPoint() const { return m_ptReturn; }

protected:
    // The attack type of Fight2: the host's area.
    virtual int fight2AttackType() const { return 2; }
    engine::Point m_ptVanish;
    engine::Point m_ptReturn;
};

// The enemy form: Fight2 strikes the target list, and the damage bonus is
// the multi-barrel attack's.
class CRVSpriteFightOrrimundEvil : public CRVSpriteFightOrrimund {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOrrimundEvil)

    void checkDamageBonus() override;

protected:
    int fight2AttackType() const override { return 1; }
};

// What both of Orrimund's wakes share: a weapon plugin on the host, let go
// when the wake action ends, removed by an interrupt.
class OrrimundWeaponPluginWake : public CRVSpriteFightHeavy {
public:
    void onExit() override;
    void reset() override;
    void interrupt() override;
    void endFightActionNotify(int action) override;

    Lua_ArmSprite* getWeaponPlugin() const { return m_weaponPlugin.get(); }

protected:
    // The named plugin on the host at the host's level, kept when given.
    void keepPlugin(const std::string& name);

    HeroKeptPlugin m_weaponPlugin;
};

// Orrimund's wake: half a second into the wake his weapon plugin appears;
// his strikes carry 5 more thunder power.
class CRVSpriteFightOrrimundWake : public OrrimundWeaponPluginWake {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOrrimundWake)

    static constexpr int kThunderRaise = 5;
    static constexpr float kPluginDelay = 0.5f;

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    // --- own ---
    virtual void addEffectPlugin();
};

// The enemy form's wake: the first plugin of "lsPluginsOnce" comes with
// its first strike, and its further sections follow one another.
class CRVSpriteFightOrrimundEvilWake : public OrrimundWeaponPluginWake {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOrrimundEvilWake)

    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initSectionFight() override;

    // --- own ---
    virtual void addEffectPlugin();

    const std::string& getPluginName() const { return m_sPluginName; }

protected:
    std::string m_sPluginName;
};
