#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The cavalry's wake: it charges up to its target during the wake
// animation, pricks three times before it, draws back and dashes through;
// each prick and the dash carry a quarter of the bonus, and the dash that
// is the wake's last attack on a target repels it.
class CRVSpriteFightCavalryWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCavalryWake)

    static constexpr int kChargeTag = 3000;
    static constexpr int kPrickTag = 3001;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void Charge();
    void prick();
    void penetrate();

    bool isPenetrating() const { return m_bPenetrating; }
    // Where the charge ends, before the confront distance is taken off.
    engine::Point chargeDestination() const;
    // The middle of the host's box edge on the side it faces.
    engine::Point frontPoint() const;

private:
    float m_fPrickDelayFrame = 0;
    float m_fPenetrateBackFrame = 0;
    float m_fPenetrateChargeFrame = 0;
    engine::Point m_ptPenetrateBackUnit;
    engine::Point m_ptPenetrateChargeUnit;
    bool m_bPenetrating = false;
};
