#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/HeldUnit.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include <string>

// The catapult's wake: a big stone thrown three tiles ahead, which bursts
// into three stones a moment later.
class CRVSpriteFightCatapultWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCatapultWake)

    static constexpr int kStones = 3;
    static constexpr float kBurstDelay = 0.2f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;

    // The smoke on the big stone and the three stones from where it is.
    void createStone();

    const engine::Point& getStonePoint() const { return m_stonePoint; }
    const std::string& getWakeWeaponName() const { return m_sWeaponWake; }

private:
    lua_CRVSpriteAI* throwStone(const engine::Point& from, const engine::Point& to);

    std::string m_sWeaponWake;
    CRVSpriteFightParam m_fightParam;
    engine::Point m_stonePoint;
    HeldUnit m_bigStone; // until it bursts
};
