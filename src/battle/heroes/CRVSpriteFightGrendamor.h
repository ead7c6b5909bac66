#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"

// Grendamor's attack: its weapon drops on one of the targets at random.
class CRVSpriteFightGrendamor : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightGrendamor)

    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
};

// The dropped weapon: paralysed targets take half as much again.
class CRVSpriteFightGrendamorWeapon : public CRVSpriteFightOnceCollision {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightGrendamorWeapon)

    static constexpr int kParalysing = 4;
    static constexpr float kParalysedBonus = 1.5f;

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

// Grendamor's wake: its hit comes "fDelayTime" seconds after its moment.
class CRVSpriteFightGrendamorWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightGrendamorWake)

    // The tag of the delayed hit on the host.
    static constexpr int kDelayTag = 105;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;

    // --- own ---
    // The hit itself (the base's).
    virtual void onRealFightEx();

    float getDelay() const { return m_fDelayTime; }

private:
    float m_fDelayTime = 0;
};
