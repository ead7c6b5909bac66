#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include "engine/base/Object.h"

namespace engine {
class Action;
}

// Corvantis's normal attack: a chance to heal himself with every attack,
// and hits that give their targets no fury.
class CRVSpriteFightCorvantis : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCorvantis)

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void regainHP();

private:
    float m_fAddHP = 0;
    float m_fAddHPOdds = 0;
};

// Corvantis's wake: seven strikes on the whole screen, the last always
// critical and the attack's last section; meanwhile he vanishes into his
// wake animation and, at the end, the battle stops for his caption.
class CRVSpriteFightCorvantisWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCorvantisWake)

    // The tags of the strikes, the animation and the caption on the host,
    // and of the caption's end on the game UI layer.
    static constexpr int kStrikesTag = 2001;
    static constexpr int kAnimationTag = 2002;
    static constexpr int kCaptionTag = 2003;
    static constexpr int kCaptionEndTag = 2000000;
    static constexpr int kStrikeCount = 7;
    static constexpr int kCriticalBonus = 30;

    ~CRVSpriteFightCorvantisWake() override;

    void onExit() override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    void fightAttack();
    void fightLastAttack();
    void createAnimation();
    void hideHost();
    void showHost();
    void pauseAndShowWakeTxt();
    // The caption's end: the battle and the host go on.
    void endCaption();

    bool isLastHit() const { return m_bLastHit; }
    bool isCaptionShowing() const { return m_bCaption; }

private:
    void strikeScreen(int criticalStrike);
    void stopWakeSteps();

    bool m_bLastHit = false;
    bool m_bHostHidden = false;
    bool m_bCaption = false;
    engine::WeakRef<engine::Action> m_captionEnd;
};
