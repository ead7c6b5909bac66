/*
 * Lets script coroutines sleep in battle time, wait for the enemies' death or create units through
 * the live battle field. Both waits register the coroutine with the field's sleep node before they
 * yield; if that is refused they return at once and the script runs on.
 */
#include "src/battle/field/RVBattleFieldGlobals.h"

#include "src/battle/field/CRVLuaSleep.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/Assert.h"

namespace {

// The sleep node of the live battle field, or null after a failed check.
CRVLuaSleep* sleepNode() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVLuaSleep* sleep = field ? field->getLuaSleep() : nullptr;
    ENGINE_ASSERT(sleep, "");
    return sleep;
}

float seconds(lua_State* L) {
    return static_cast<float>(lua_tonumber(L, 1));
}

} // namespace

int scriptSleep(lua_State* L) {
    CRVLuaSleep* sleep = sleepNode();
    // Registration must succeed first, since a coroutine that yielded without it would have no
    // sleep entry to wake it.
    if (!sleep || !sleep->doSleep(L, seconds(L), CRVLevelMachineSleep::kPlainSleep)) return 0;
    return lua_yield(L, 0);
}

int scriptWaitingForAllDevilDead(lua_State* L) {
    CRVLuaSleep* sleep = sleepNode();
    if (!sleep || !sleep->doSleep(L, seconds(L), CRVLevelMachineSleep::kWaitForAllEnemiesDead)) return 0;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Keeps checkAllDevilDead from finishing the battle under the waiting script;
    // slowMotionForStageEnd lifts the hold.
    field->setVictoryCheckHeld(true);
    // Enemies already all gone: the wait ends at the next update.
    if (field->isEveryEnemyDead()) sleep->walkUp(CRVLevelMachineSleep::kWaitForAllEnemiesDead);
    return lua_yield(L, 0);
}

int scriptCreateSprite(lua_State* L) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return 0;
    const float column = static_cast<float>(lua_tonumber(L, 1));
    const float row = static_cast<float>(lua_tonumber(L, 2));
    const char* name = lua_tostring(L, 3);
    const float delay = lua_gettop(L) == 4 ? static_cast<float>(lua_tonumber(L, 4)) : 0;
    field->createSprite(name ? name : "", column, row, delay, -1);
    return 0;
}
