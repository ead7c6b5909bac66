#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"

// Halderic's normal attack: the heavy hit, and fury with every attack.
class CRVSpriteFightHalderic : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightHalderic)

    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void regainWakeFury();
    float getAddWakeFury() const { return m_fAddWakeFury; }

private:
    float m_fAddWakeFury = 0;
};

// Halderic's wake: a quake effect across the screen and a shake of the
// field; the first of three sections (the third from the end) lifts every
// unit it hits (Jacked) and takes fury from it.
class CRVSpriteWakeHalderic : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeHalderic)

    static constexpr int kAnimationTag = 10000;
    static constexpr int kShakeTag = 10001;
    static constexpr float kAnimationDelay = 0.03f;
    static constexpr float kShakeDelay = 1.68f;
    static constexpr float kShakeTime = 1.3f;
    static constexpr int kShakeLevel = 5;
    static constexpr int kStatusJacked = 13;

    ~CRVSpriteWakeHalderic() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void fightAttackList(CRVSpriteTargetList* list) override;
    void endFightActionNotify(int action) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void showWakeEffect();
    void showAnimation();

    Lua_ArmSprite* getWakeEffect() const { return m_effect.get(); }
    int getMinusWakeFury() const { return m_nMinusWakeFury; }

private:
    void stopWakeSteps();

    HeroKeptPlugin m_effect;
    int m_nMinusWakeFury = 0;
};
