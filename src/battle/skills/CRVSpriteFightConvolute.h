#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The attack of a weapon that flies out to its greatest distance and back
// to its owner, hitting on the way out and again on the way back; the owner
// catches it when it comes within a fifth of a tile, and a weapon that
// misses its owner flies on until it leaves the screen.
class CRVSpriteFightConvolute : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightConvolute)

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void updatePosition() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    // The flight starts on the first call; always true.
    bool onConvolute();
    // At the turning point: the units hit may be hit again on the way back.
    void onMaxDistance();
    // Back past the turning point's return: hidden once off screen, else a
    // further tile back.
    void onConvoluteFinish();

    bool isFlying() const { return m_bFlying; }
    bool isReturning() const { return m_bReturning; }
    // Seconds a distance of that many pixels takes at the configured speed
    // (0 without a speed).
    float flightTime(float pixels) const;

private:
    float m_fMaxDistance = 0;
    engine::Point m_velocity;
    bool m_bFlying = false;
    bool m_bReturning = false;
};
