#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// The attack of a thrown weapon (the host is the weapon): the weapon flies
// on a curve to its landing point, the attack waits during the flight
// until the eye sees a target, and the weapon stops there unless it passes
// through. The landing point is the first (or a random) unit the weapon
// flies to, the target position of the attack, or a point before the
// unit that threw it, with a jitter. A target high in the air is missed
// by a weapon that does not pass through.
class CRVSpriteFightThrow : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightThrow)

    static constexpr int kThrowTag = 1000006;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void updatePosition() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    // --- virtual, in slot order ---
    // The attack may hit: a target seen during the flight.
    virtual bool enableFight();
    virtual void fightAttack(float, float) {}
    virtual void onThrowing();
    virtual void onThrowFinish();

    // Fixes the landing point.
    void setTargetPosition(const engine::Point& point);
    engine::Point calculateTargetPosition();
    // The jitter of the landing point in tile widths (draws once unless
    // "fPosFloat" is within 0 .. 0.1).
    float landingJitter();

    bool isThrowing() const { return m_bThrowing; }
    bool isTargetInAir() const { return m_bTargetInAir; }
    float getVelocity() const { return m_fVelocity; }
    // The flight's duration for a horizontal distance in pixels.
    float throwDuration(float dx) const;

protected:
    float m_fVelocity = 0;
    bool m_bWaitThrowEnd = false;
    bool m_bThrowing = false;
    engine::Point m_lastPosition;
    float m_fAngle = 0;
    engine::Point m_targetPosition;
    bool m_bTargetGiven = false;
    float m_fPosFloat = -1;
    int m_nRandTarget = 0;
    bool m_bTargetInAir = false;

    float m_fMinThrowTime = 0.2f;
    float m_fControlX1 = 0.3f;
    float m_fControlX2 = 0.3f;
    float m_fActionRate = 0.9f;
};
