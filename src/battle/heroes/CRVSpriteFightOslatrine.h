#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// Oslatrine's normal attack: at the attack frame one draw may add fury, or
// take some away.
class CRVSpriteFightOslatrine : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOslatrine)

    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void addWakeFury();
    // The fury change of a draw: +add, -remove or 0.
    float furyChangeFor(int draw) const;

private:
    int m_nAddWakeFury = 0;
    float m_fAddWakeFuryOdds = 0;
    int m_nRemoveWakeFury = 0;
    float m_fRemoveWakeFuryOdds = 0;
};

// Oslatrine's wake, a gamble: a super wake gives fury back, a normal one
// hits as usual, and a failed one plays the wake's end and strikes
// Oslatrine herself.
class CRVSpriteWakeOslatrine : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeOslatrine)

    static constexpr float kSelfStrikeDelay = 2.25f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void changeFightAction() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void checkNormal();
    void superNoraml();
    void attackSelf();
    bool isSuper() const { return m_bSuper; }
    bool isNotNormal() const { return m_bNotNormal; }

private:
    bool m_bSuper = false;
    bool m_bNotNormal = false;
    int m_nAddWakeFury = 0;
    float m_fSuperNormalOdds = 0;
    float m_fNotNormalOdds = 0;
};
