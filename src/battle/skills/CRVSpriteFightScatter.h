#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include <cstdint>

namespace engine {
class FiniteTimeAction;
}

// A fan of bullets shot over a shooting time: the hit section starts the
// shooting, and every shooting interval (both scaled by the attack's
// action rate) one bullet leaves on one of the fan's rays, each ray once
// in every round of rays, with a jitter of the angle and of the interval.
// The host's damage bonus is shared among the bullets. A fan has at least
// one ray.
class CRVSpriteFightScatter : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightScatter)

    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onRealFight() override;

    // --- virtual, in slot order ---
    virtual void shoot();
    // What the bullet does besides flying, over each step of its flight.
    virtual engine::FiniteTimeAction* extendBulletAction(lua_CRVSpriteAI* bullet, float duration);

    // A bullet carrying the main target's hit record, on the map.
    lua_CRVSpriteAI* createBullet();
    // The angle from one point to another as the host's rotation.
    float getDegreesFromDstnToPos(const engine::Point& from, const engine::Point& to) const;
    void endScattering() { m_bScattering = false; }

    // The ray count of the fan: "nRayNum", at least 1.
    int getRayCount() const { return m_nRayNum < 1 ? 1 : m_nRayNum; }
    // The rotation of ray e of the fan around the base angle, without the
    // jitter.
    float rayAngle(int ray) const;
    bool isScattering() const { return m_bScattering; }
    int getShotsFired() const { return m_nShotsFired; }
    int getShootTotal() const { return m_nShootTotal; }
    float getBaseAngle() const { return m_fBaseAngle; }
    void setAimPoint(const engine::Point& point) { m_aimPoint = point; }

protected:
    // Degrees in a radian.
    static constexpr float kDegrees = 57.29577951f;
    // One draw of the battle generator: -1 .. 1.
    static float signedDraw();
    // The bullet's flight at the angle (a rotation) and the configured
    // speed, for ever.
    void flyBullet(lua_CRVSpriteAI* bullet, float angle);
    // The next shot's time, jittered by the interval.
    void scheduleNextShot();

    int m_nShootTotal = 0;
    float m_fShootTime = 0;
    float m_fShootInterval = 0;
    float m_fBaseAngle = 0;
    float m_fLastShotTime = 0;
    float m_fStartTime = 0;
    int m_nShotsFired = 0;
    bool m_bScattering = false;
    int32_t m_rayState[2] = {0, 0};
    engine::Point m_aimPoint;

    // Configured.
    int m_nConfigShootTotal = 0;
    float m_fConfigShootTime = 0;
    float m_fConfigShootInterval = 0;
    float m_fWeaponScale = 1;
    float m_fScatterAngle = 0;
    int m_nRayNum = 0;
    float m_fUnregularRate = 0;
    engine::Point m_vector;
    float m_fScaleRate = 0;
};
