/*
 * Runs a tower group that stands still: its units start undetectable instead of hidden, and
 * entering merely makes them detectable and shows their minimap flags.
 */
#include "src/battle/army/lua_CRVTower.h"

#include "src/battle/field/CRVMinimapFlag.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

lua_CRVTower* lua_CRVTower::create(int side) {
    auto* tower = new lua_CRVTower();
    tower->setUp(side);
    tower->autorelease();
    return tower;
}

void lua_CRVTower::setUp(int side) {
    initLoafer(side, TeamOrder_Wait, Entering::Formation);
}

void lua_CRVTower::formationFinish() {
    lua_CRVArmy::formationFinish();
    // The corps stand on the flag bearer, so holding it still keeps the group in place.
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) flagman->setEnableMove(false);
}

void lua_CRVTower::hideUnitInInit(CRVMapUnit* unit) {
    if (auto* one = dynamic_cast<lua_CRVSpriteAI*>(unit)) one->setDetectable(false);
}

void lua_CRVTower::unitEnter(CRVMapUnit* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    if (!role) return;
    role->setDetectable(true);
    if (CRVMinimapFlag* flag = role->getMinimapFlag()) flag->show(true);
}

bool lua_CRVTower::intoFieldFinish() {
    // Nothing has to walk in, so the entry is over at the first poll.
    setIntoField(true);
    return true;
}
