/*
 * Runs an allied group that marches by default and, once emptied, leaves the field's friends and
 * retires.
 */
#include "src/battle/army/lua_CRVFriend.h"

#include "src/battle/field/lua_RVBattleField.h"

lua_CRVFriend* lua_CRVFriend::create(int side) {
    auto* ally = new lua_CRVFriend();
    ally->setUp(side);
    ally->autorelease();
    return ally;
}

void lua_CRVFriend::setUp(int side) {
    initArmy(side, TeamOrder_March);
}

void lua_CRVFriend::redressForReduce(CRVMapUnit*, int reason) {
    // An army emptied for reason 2 stays among the friends and is only redressed.
    if (reason != 2 && getUnitNum() == 0) {
        if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->removeFriend(this);
        retire();
        return;
    }
    redress();
    updateCamera();
}
