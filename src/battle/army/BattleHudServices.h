#pragma once

#include "src/battle/field/CRVBattleHudServices.h"

// The armies' part of the battle HUD: the quick-time event, made when the
// battle starts and purged as the field leaves the scene, and the wake
// buttons' battle-wide pause switch, off at every start.
class BattleHudServices : public CRVBattleHudServices {
public:
    void initHudServices(lua_RVBattleField*) override;
    void purgeQTESystem() override;

    static BattleHudServices* shared();
};
