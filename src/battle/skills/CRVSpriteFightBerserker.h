#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The berserker: every blow heals it by a share of the damage it dealt
// ("fDamageToCure", at least 1 HP); its wake blow hits nobody but puts its
// wake plugin on itself for the host's skill injury time.
class CRVSpriteFightBerserker : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBerserker)

    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

// The first of the item's "lsPluginsOnce" (level 1) on the module's host,
// cast by the host on itself, living for the host's skill injury time; the
// plugin, or null (logged when the pool has none).
Lua_ArmSprite* addWakePluginOnce(CRVSpriteFight* module);
