#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include <cstdint>

// The assassin's wake: it flashes behind its target (sneaking, out of
// sight), strikes it with the wake action, and flashes back to where it
// stood. Every hit of the wake goes to the target it flashed to.
class CRVSpriteFightAssasinWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightAssasinWake)

    void onExit() override;
    void reset() override;
    void endFightActionNotify(int action) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    BehaviorTree::BehaviorTreeNode* initFlashTo();
    BehaviorTree::BehaviorTreeNode* initFlashBack();
    // To behind the first target (true), or back (false).
    void onFlashing(bool to);
    void setFlashing(bool flashing) { m_bFlashing = flashing; }
    bool isFlashing() const { return m_bFlashing; }
    // A host without the Flash action flashes without playing it.
    void playFlash();
    void setPlayingFlashAction(bool playing);
    bool isPlayingFlashAction() const { return m_bPlayingFlashAction; }
    // The host's in-air flag, which hides it from the eyes.
    void setSneaking(bool sneaking);
    // Held by unit id; null clears it.
    void setLockTarget(lua_CRVSpriteAI* unit);
    // The lock target while it is still the unit that was locked.
    lua_CRVSpriteAI* getLockTarget() const;
    float getFlashTime() const;

private:
    // Faces the direction (reversing its eye) when it does not.
    void faceDirection(int direction);
    void followShadow();

    bool m_bFlashing = false;
    bool m_bPlayingFlashAction = false;
    bool m_bSneaking = false;
    engine::RefPtr<lua_CRVSpriteAI> m_pLockTarget;
    int64_t m_lLockTargetId = 0;
    engine::Point m_savedPosition;
    float m_fSavedGroundY = 0;
    int m_nSavedZOrder = 0;
};
