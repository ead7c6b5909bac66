/*
 * Adds and removes the gangs the battle field tracks. Removing the last enemy gang, once all
 * groups have spawned, wins the battle.
 */
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVLuaSleep.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/lua/LuaCall.h"

#include <algorithm>

void lua_RVBattleField::removeLoafer(CRVGangUp* gang) {
    if (!gang) return;
    // Leaving the parent may drop the last other reference, so the gang is held until the end.
    engine::RefPtr<CRVGangUp> keep(gang);
    std::erase(m_vecLoafers, gang);
    gang->removeFromParentAndCleanup(true);
    // scheduleSuccess comes last because it changes the outcome as it answers.
    if (m_vecLoafers.empty() && CRVBattleArmyServices::shared()->isAllGroupsSpawned() &&
        m_asyncApply.scheduleSuccess()) {
        m_nState = Won;
        // A plot waiting for every enemy's death goes on at once.
        m_pLuaSleep->walkUp(CRVLevelMachineSleep::kWaitForAllEnemiesDead);
    }
}

CRVGangUp* lua_RVBattleField::createLoafer(const engine::Point& cell) {
    CRVGangUp* gang = CRVBattleArmyServices::shared()->createLoafer(cell);
    if (gang) m_vecLoafers.push_back(gang);
    return gang;
}

void lua_RVBattleField::removeFriend(CRVGangUp* gang) {
    std::erase(m_vecFriends, gang);
}
