#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// Fennimar's normal attack: with every attack a chance to heal himself by a
// share of his base HP.
class CRVSpriteFightFennimar : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightFennimar)

    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void regainHP();

private:
    float m_fAddHP = 0;
    float m_fAddHPOdds = 0;
};

// Fennimar's wake: four quick strikes on the whole screen, each a tenth of
// his attack, then a fifth on every unit on screen that silences it; on the
// way his wake animation lands on the unit nearest to him.
class CRVSpriteWakeFennimar : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeFennimar)

    static constexpr int kStrikesTag = 1000;
    static constexpr int kAnimationTag = 1001;
    static constexpr int kStatusSilence = 10;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    void fightAttack();
    void fightAttack2();
    void hideHost();
    void showHost();
    void createWakeAnimation();

    bool isFinalHit() const { return m_bFinalHit; }
    float getSilenceTime() const { return m_fSilenceTime; }

private:
    void stopWakeSteps();

    float m_fSilenceTime = 0;
    bool m_bFinalHit = false;
    bool m_bHostHidden = false;
};
