// What the battle tells the HUD's scripts of its leadership and the
// dispatch limit.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/FieldCallback.h"
#include "src/core/lua/LuaCall.h"

#include <climits>

int lua_RVBattleField::modifyLeaderShip(int delta) {
    if (delta == 0) return m_nLeaderShip;
    if (delta < 0) {
        m_nLeaderShip = m_nLeaderShip + delta < 0 ? 0 : m_nLeaderShip + delta;
        m_bLeaderShipRegen = true;
    } else {
        const bool refill = delta == INT_MAX || m_nLeaderShip > m_nLeaderShipMax - delta;
        m_nLeaderShip = refill ? m_nLeaderShipMax : m_nLeaderShip + delta;
        if (m_nLeaderShip >= m_nLeaderShipMax) {
            m_nLeaderShip = m_nLeaderShipMax;
            m_bLeaderShipRegen = false;
            m_fLeaderShipTimer = 0;
        }
    }
    CRVBattleHudServices::shared()->leaderShipChanged(this);
    luaUpdateLeaderShip();
    return m_nLeaderShip;
}

void lua_RVBattleField::regenerateLeaderShip(float dt) {
    if (!m_bLeaderShipRegen) return;
    m_fLeaderShipTimer += dt;
    if (m_fLeaderShipTimer < static_cast<float>(m_nLeaderShipResume)) return;
    m_fLeaderShipTimer = 0;
    modifyLeaderShip(1);
}

void lua_RVBattleField::luaUpdateLeaderShip() {
    lua_State* L = FieldCallback::state();
    if (!L) return;
    if (FieldCallback::getIntoField(this, "updateLeaderShip")) {
        lua_pushinteger(L, m_nLeaderShipMax);
        lua_pushinteger(L, m_nLeaderShip);
        FieldCallback::callInField(L, 2, 0);
        FieldCallback::getOutOfField(L);
        return;
    }
    const int top = lua_gettop(L);
    lua_getglobal(L, "updateLeaderShip");
    if (lua_isfunction(L, -1)) {
        lua_pushinteger(L, m_nLeaderShipMax);
        lua_pushinteger(L, m_nLeaderShip);
        klua_callk(L, 2, 0);
    }
    lua_settop(L, top);
}

bool lua_RVBattleField::checkDispatchNumLimit() {
    if (m_nDispatchLimit < 0) return true;
    CRVGangUp::UnitList units;
    if (m_pArmy) m_pArmy->getFormationUnits(units);
    if (static_cast<int>(units.size()) < m_nDispatchLimit) return true;
    lua_State* L = FieldCallback::state();
    if (L && FieldCallback::getIntoField(this, "showDispatchNumLimit")) {
        lua_pushinteger(L, m_nDispatchLimit);
        FieldCallback::callInField(L, 1, 0);
        FieldCallback::getOutOfField(L);
    }
    return false;
}
