#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/lua/LuaCall.h"

#include <algorithm>

void lua_RVBattleField::removeLoafer(CRVGangUp* gang) {
    if (!gang) return;
    engine::RefPtr<CRVGangUp> keep(gang);
    std::erase(m_vecLoafers, gang);
    gang->removeFromParentAndCleanup(true);
    if (m_vecLoafers.empty() && CRVBattleArmyServices::shared()->isAllGroupsSpawned() &&
        m_asyncApply.scheduleSuccess())
        m_nState = Won;
}

CRVGangUp* lua_RVBattleField::createLoafer(const engine::Point& cell) {
    CRVGangUp* gang = CRVBattleArmyServices::shared()->createLoafer(cell);
    if (gang) m_vecLoafers.push_back(gang);
    return gang;
}

void lua_RVBattleField::removeFriend(CRVGangUp* gang) {
    std::erase(m_vecFriends, gang);
}

float lua_RVBattleField::addWakeProgress(float delta) {
    m_fWakeProgressValue = std::clamp(m_fWakeProgressValue + delta, 0.0f, 100.0f);
    return m_fWakeProgressValue;
}

void lua_RVBattleField::showBlood(bool show, int value) {
    lua_State* L = g_pLuaState;
    if (!L) return;
    lua_getglobal(L, "showFieldBlood");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushboolean(L, show);
    lua_pushinteger(L, value);
    if (klua_callk(L, 2, 0) != 0) lua_pop(L, 1);
}
