#include "src/battle/army/BattleHudServices.h"

#include "src/battle/army/CRVQTESystem.h"
#include "src/battle/units/CRVSkillButton.h"

void BattleHudServices::initHudServices(lua_RVBattleField*) {
    CRVSkillButton::m_bAllDisable = false;
    CRVQTESystem::share()->init();
}

void BattleHudServices::purgeQTESystem() {
    CRVQTESystem::purge();
}

BattleHudServices* BattleHudServices::shared() {
    static BattleHudServices services;
    return &services;
}
