#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

namespace engine {
class FiniteTimeAction;
}

// The attack of a thrown projectile that bounces along the ground: the
// first hop covers 0.618 of the attack distance, every further hop 0.618
// of the one before, squashing the projectile as it lands, while it fades
// out; an aim within the first hop is reached by one hop. The eye is
// checked all the while and the hit comes when it finds a target.
class CRVSpriteFightBounce : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBounce)

    static constexpr float kRatio = 0.618f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    // --- virtual, in slot order ---
    // A hook for derived attacks.
    virtual void fightAttack(float, float) {}
    virtual void onBouncing();

    // The eye found targets (they become the main targets); without them,
    // a bounce that is over ends the fight.
    bool enableFight();
    // Every action of the host stops; it goes to the map's origin with its
    // scale restored.
    void onBounceFinish();
    // The next hop, or the end after the last.
    void bouncingFollowUp();

    bool isBouncing() const { return m_bBouncing; }
    int getBounces() const { return m_nBounces; }
    int getBounceLimit() const { return m_nBounceTimes; }
    float getLiveTime() const { return m_fLiveTime; }
    float getBounceDistance() const { return m_fBounceDistance; }

protected:
    // A jump turning -10 degrees over its first third, +30 over the rest.
    static engine::FiniteTimeAction* withTumble(engine::FiniteTimeAction* jump);
    void saveHostScale();

    int m_nBounceTimes = 1;
    float m_fLiveTime = 1;
    float m_fAttackDistance = 1;
    bool m_bBouncing = false;
    float m_fSavedScaleX = 1;
    float m_fSavedScaleY = 1;
    int m_nBounces = 0;
    float m_fBounceDistance = 0; // signed, pixels
};
