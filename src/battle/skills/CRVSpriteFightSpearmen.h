#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The spearmen: a unit within "fCloseCombatDistance" tiles ahead is poked
// (Fight2); otherwise the spearman hops and throws a spear at the first
// unit within its reach, or as far as it reaches. The wake throws three
// spears, fanned a little, each with a third of the bonus. A hop cut
// short by an interrupt lands where it started.
class CRVSpriteFightSpearmen : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSpearmen)

    static constexpr int kMoveTag = 3000;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void checkFightAction() override;
    void endFightActionNotify(int action) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    // The hop of a throw (none for the poke).
    void beginMove();
    // A spear from the pool on its way, or null when the pool has none
    // (logged by createWeapon).
    lua_CRVSpriteAI* throwingSpear();
    // Moves a wake spear k steps off the middle one and turns it k steps
    // (unless the draw keeps it straight).
    void fitSpearForWake(lua_CRVSpriteAI* spear, int k);
    void endJumping();

    bool isJumping() const { return m_bJumping; }
    float getJumpHeight() const { return m_fJumpHeight; }
    float getCloseCombatDistance() const { return m_fCloseCombatDistance; }

private:
    // The spear's landing point: the first unit within the host's reach,
    // else the end of its reach.
    engine::Point spearTarget() const;

    float m_fJumpHeight = 0;
    float m_fCloseCombatDistance = 0;
    bool m_bJumping = false;
    float m_fJumpStartY = 0;
};
