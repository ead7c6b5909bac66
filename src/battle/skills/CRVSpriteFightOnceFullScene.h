#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// A blast over the whole screen around the host: it starts without looking
// for a target and hits every unit on screen that its eye's filter lets
// through, each with a plain hit of the host's attack values and, by
// chance, the attack's on-hit plugins.
class CRVSpriteFightOnceFullScene : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOnceFullScene)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode() override;

    int getPluginProbability() const { return m_nPluginProbability; }

protected:
    int m_nPluginProbability = 100;
};
