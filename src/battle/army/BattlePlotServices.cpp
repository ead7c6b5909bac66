#include "src/battle/army/BattlePlotServices.h"

#include "src/battle/army/lua_RVDramaScriptSystem.h"

void BattlePlotServices::loadPlot(const std::string& path) {
    lua_RVDramaScriptSystem::share()->loadScript(path);
}

bool BattlePlotServices::plotGameStart() {
    return lua_RVDramaScriptSystem::share()->gameStart() == 1;
}

bool BattlePlotServices::plotGameFinish() {
    return lua_RVDramaScriptSystem::share()->gameFinish() == 1;
}

void BattlePlotServices::resetPlot() {
    lua_RVDramaScriptSystem* runner = lua_RVDramaScriptSystem::existing();
    if (!runner) return;
    runner->reset();
    runner->forgetBattle();
}

bool BattlePlotServices::isPlotFinished() {
    lua_RVDramaScriptSystem* runner = lua_RVDramaScriptSystem::existing();
    return !runner || runner->isIdle();
}

BattlePlotServices* BattlePlotServices::shared() {
    static BattlePlotServices services;
    return &services;
}
