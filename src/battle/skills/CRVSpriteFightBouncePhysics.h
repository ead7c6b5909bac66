#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The projectile thrown on a ballistic path: it falls under gravity and
// bounces off the ground losing speed at every bounce, until a bounce
// leaves it too little upward speed. The eye is checked all the while; the
// motion stops once the attack starts.
class CRVSpriteFightBouncePhysics : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBouncePhysics)

    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    // Starts the motion: the speed towards where the thrower faces.
    void updateBouncing();
    bool enableFight();
    void onBounceFinish() { m_bBouncing = false; }
    // In tiles per second, tiles per second squared, tiles per second.
    void setSpeed(const engine::Point& speed) { m_speed = speed; }
    void setGravityAcceleration(float g) { m_fGravityAcceleration = g; }
    void setMinYSpeed(float v) { m_fMinYSpeed = v; }

    bool isBouncing() const { return m_bBouncing; }
    const engine::Point& getVelocity() const { return m_velocity; }

    // Where the motion takes a host on the ground line.
    static constexpr float kGround = 0.01f;

private:
    engine::Point m_speed{100, 100};
    float m_fBounceCoefficient = 0.618f;
    float m_fGravityAcceleration = 10;
    float m_fMinYSpeed = 1;
    engine::Point m_velocity; // pixels per second
    float m_fGravity = 0;     // pixels per second squared
    float m_fMinYSpeedPixels = 0;
    bool m_bBouncing = false;
};
