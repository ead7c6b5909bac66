#include "src/battle/army/BattleHudServices.h"

#include "src/battle/army/CRVQTESystem.h"

void BattleHudServices::initHudServices(lua_RVBattleField*) {
    CRVQTESystem::share()->init();
}

void BattleHudServices::purgeQTESystem() {
    CRVQTESystem::purge();
}

BattleHudServices* BattleHudServices::shared() {
    static BattleHudServices services;
    return &services;
}
