#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

#include <string>

// The witch doctor: her attack gives "sPluginFight" to the mate first in
// corps priority that lacks it; her wake summons a "sSummonSprite" unit at
// the front of her army, which drops in from her height.
class CRVSpriteFightWitchDoctor : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightWitchDoctor)

    static constexpr float kSummonShowDelay = 0.166f;
    static constexpr float kSummonDropTime = 0.55f;
    static constexpr float kSummonHangTime = 0.3f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;

    void onFighting();
    void onWaking();
    // The front of her army: its root team's place, or her team head's
    // sortie place when that lies further ahead; on the ground.
    engine::Point getSummonOutPos();
    void summonOut(lua_CRVSpriteAI* unit);
    // Joins the unit to her root team.
    void addToTeam(engine::Node* node);
    // a goes before b: a higher corps priority, a soldier one above a hero
    // of the same priority.
    static bool sortByCorpsPrior(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);

    const std::string& getPluginFight() const { return m_sPluginFight; }

private:
    std::string m_sPluginFight;
};
