#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"

// Praxmire's normal attack: fury with every attack; its second action
// drops two weapons on the first target, one where it stands and one a
// little beyond.
class CRVSpriteFightPraxmire : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPraxmire)

    // The tag of the second weapon's delay on the host.
    static constexpr int kWeaponTag = 1120;
    // How long after the first weapon the second one falls.
    static constexpr float kSecondWeaponDelay = 0.15f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void regainWakeFury();
    // A weapon at the first target, k times 0.4 tile widths further in the
    // host's facing; nothing without a target.
    lua_CRVSpriteAI* createWeapon2(int k);
    lua_CRVSpriteAI* createWeapon2At(int k, lua_CRVSpriteAI* target);

    float getAddWakeFury() const { return m_fAddWakeFury; }

private:
    float m_fAddWakeFury = 0;
};

// Praxmire's wake: every ally on screen gets the defence buff, the host
// gains no fury meanwhile, and a second later a weapon falls on the first
// target that fells soldiers at once and heals Praxmire by what it took.
class CRVSpriteWakePraxmire : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakePraxmire)

    // The tags of the fury block (on the module) and of the weapon's delay
    // (on the host).
    static constexpr int kAwakeningTag = 1121;
    static constexpr int kWeaponTag = 1122;
    static constexpr float kWeaponDelay = 1.0f;

    ~CRVSpriteWakePraxmire() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void interrupt() override;
    void onRealFight() override;

    // The fury gains of the host come back (once per block).
    void resetAwakening();
    lua_CRVSpriteAI* createWeaponWake();
    lua_CRVSpriteAI* createWeaponWakeAt(lua_CRVSpriteAI* target);
    // The observer of the hits the wake holds while it lives.
    void onRealHitBefore(engine::Object*) {}

    bool isAwakeningBlocked() const { return m_bAwakeningBlocked; }
    int getApDefPercent() const { return m_nApDEFPercent; }
    float getBuffContinue() const { return m_fBuffContinue; }

private:
    int m_nApDEFPercent = 0;
    float m_fBuffContinue = 0;
    bool m_bAwakeningBlocked = false;
};

// The attack of Praxmire's wake weapon: the first unit it covers takes a
// normal hit when it is a hero or a boss, and dies at once otherwise; the
// weapon's host is healed by the damage dealt or the HP taken.
class CRVSpriteFightPraxmireWeaponWake : public CRVSpriteFightOnceCollision {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPraxmireWeaponWake)

    void onRealFight() override;
};
