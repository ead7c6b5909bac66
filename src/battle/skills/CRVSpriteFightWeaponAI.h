#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The attack of a projectile or summoned weapon unit: it hits whatever
// its eye finds and it has not hit yet, once per attack frame, until its
// durability is used up ("nDurability" hits, 0 for ever), then ends the
// attack. With "bAttackSame" it lets go of its target after every hit.
class CRVSpriteFightWeaponAI : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightWeaponAI)

    CRVSpriteFightWeaponAI() = default;
    ~CRVSpriteFightWeaponAI() override = default;

    void setConfig(CRVSpriteConfigItem* item) override;
    bool isDetectionPreTarget() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    void clearDurability() { m_nHitsMade = 0; }
    // Counts one hit.
    void durability() { ++m_nHitsMade; }
    bool isDurabilityAllLost() const { return m_nDurability > 0 && m_nHitsMade >= m_nDurability; }
    void dealWithTarget();

    int getDurability() const { return m_nDurability; }
    int getHitsMade() const { return m_nHitsMade; }
    bool getAttackSame() const { return m_bAttackSame; }

protected:
    // The unit was hit by this attack already.
    bool hasBeenAttacked(const lua_CRVSpriteAI* unit) const;

    int m_nDurability = 1;
    int m_nHitsMade = 0;
    bool m_bAttackSame = false;
};
