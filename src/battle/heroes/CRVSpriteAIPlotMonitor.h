#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

// The plot trigger: a reverse-side unit the plot runner places on the
// field ("AddMoitor"); its node string tag names the plot that its attack
// starts when it hits.
class CRVSpriteAIPlotMonitor : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteAIPlotMonitor)

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    // The unit's own entering only: the role's entering steps are skipped.
    void onEnter() override;
};

// The plot monitor's attack: the plain behaviour-tree attack whose real hit
// starts the host's plot instead of dealing damage.
class CRVSpriteFightPlotMonitor : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPlotMonitor)

    void onRealFight() override;
};
