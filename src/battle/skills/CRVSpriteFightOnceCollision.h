#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The attack of a weapon body that hits, once per section, every unit its
// collision box overlaps: it starts without looking for a target, gives
// each unit a plain hit of the host's attack values and, by chance, the
// attack's on-hit plugins. No hit sound and no cut-in.
class CRVSpriteFightOnceCollision : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOnceCollision)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode() override;

    int getPluginProbability() const { return m_nPluginProbability; }
    int getTargetCount() const { return m_nTargetCount; }

protected:
    int m_nPluginProbability = 100;
    int m_nTargetCount = -1;
};
