#pragma once

#include "src/battle/units/lua_CRVSpriteRole.h"

// A tower on the battle field: a role that flashes when it is hit and
// throws off debris as it takes damage.
class CRVSpriteWatchTower : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWatchTower)

    CRVSpriteWatchTower() = default;
    ~CRVSpriteWatchTower() override = default;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void reset() override;
    void OnDeadBegin() override;
    bool acceptFight(CRVSpriteFightParam* param) override;

    float getDamageSinceDebris() const { return m_fDamageSinceDebris; }
    float getFlashCooldown() const { return m_fFlashCooldown; }
    float getTimeSinceDebris() const { return m_fTimeSinceDebris; }

private:
    void flash();
    void throwDebris();

    float m_fDamageSinceDebris = 0; // HP points
    float m_fFlashCooldown = 0;     // seconds
    float m_fTimeSinceDebris = 0;   // seconds
};
