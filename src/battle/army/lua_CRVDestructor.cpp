/*
 * Puts the enemies of the timed defence straight into the field, without the loafer's hidden wait
 * and entry, and refills the leadership when a boss falls.
 */
#include "src/battle/army/lua_CRVDestructor.h"

#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <climits>

lua_CRVDestructor* lua_CRVDestructor::create(int side) {
    auto* destructor = new lua_CRVDestructor();
    destructor->setUp(side);
    destructor->autorelease();
    return destructor;
}

void lua_CRVDestructor::setUp(int side) {
    initLoafer(side, TeamOrder_March, Entering::None);
}

void lua_CRVDestructor::formationFinish() {
    lua_CRVArmy::formationFinish();
    // The entry branch of the loafer's tree wants an army outside the field; marking it as inside
    // makes that branch fail at its first step.
    setIntoField(true);
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) flagman->setMoveSpeedFactor(kMoveSpeedFactor);
}

void lua_CRVDestructor::initUnit(CRVMapUnit* unit, int index) {
    lua_CRVLoafer::initUnit(unit, index);
    auto* one = dynamic_cast<lua_CRVSpriteAI*>(unit);
    if (auto* move = one ? dynamic_cast<CRVSpriteMoveTroop*>(one->getMoveModule()) : nullptr)
        move->setEnableRegress(false);
}

void lua_CRVDestructor::reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    // NPC type 5 is the boss. The unit is examined before the loafer's handling, which may retire
    // the army.
    const bool bossLeft = role && role->getNpcType() == 5 && reason != 2;
    engine::RefPtr<lua_CRVArmy> keep(this);
    lua_CRVLoafer::reduceMenber(unit, fromTeam, reason);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (bossLeft && field) field->modifyLeaderShip(INT_MAX);
}
