#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

#include <cstdint>

// The priest's bouncing projectile (the host is the projectile): thrown
// forward, it falls under gravity and bounces off the ground at most three
// times, losing speed at each bounce. Whatever unit of either side it
// touches is hit, at most every 0.5 s, turning the projectile back each
// time: units of the priest's side are healed by 30 % of the attack,
// enemies hurt by a third of it. A unit hit more than five times by the
// priests' projectiles since their kind's corps last woke is left alone.
class CRVSpriteFightPriestWeapon : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPriestWeapon)

    // Hits a unit may have taken and still be hit.
    static constexpr int kMostHitsBefore = 5;
    static constexpr int kMostBounces = 3;
    static constexpr float kHitInterval = 0.5f;
    // The ground the projectile bounces off.
    static constexpr float kGround = 0.01f;

    CRVSpriteFightPriestWeapon() = default;
    ~CRVSpriteFightPriestWeapon() override = default;

    void reset() override;
    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void checkPreTargetFromEye() override;
    bool ignoreTarget(lua_CRVSpriteAI*& unit, bool flag) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;
    BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode() override;

    // Starts the flight: the speed towards where the priest faces.
    void updateBouncing();
    void onBounceFinish() { m_bBouncing = false; }
    bool isBouncing() const { return m_bBouncing; }
    void changeDirection() { m_velocity.x = -m_velocity.x; }
    // The first unit it touches, when that one may still be hit, becomes
    // the only target.
    bool enableFight();
    // In tiles per second, respectively tiles per second squared.
    void setSpeed(const engine::Point& speed);
    void setGravityAcceleration(float g);
    void setMinYSpeed(float v);

    const engine::Point& getVelocity() const { return m_velocity; }
    int getBounceCount() const { return m_nBounceCount; }
    int64_t getLastTargetID() const { return m_lLastTargetID; }

private:
    engine::Point m_speed{100, 100};
    float m_fBounceCoefficient = 0.618f;
    float m_fGravityAcceleration = 10;
    float m_fMinYSpeed = 1;
    engine::Point m_velocity; // pixels per second
    float m_fGravity = 0;     // pixels per second squared, negative
    float m_fMinBounceSpeed = 0;
    bool m_bBouncing = false;
    int m_nBounceCount = 0;
    int64_t m_lLastTargetID = 0; // the unit last chosen, by id only
};
