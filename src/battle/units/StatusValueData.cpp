/*
 * Ties each build-up gauge to one element value of its unit. The points are not stored in the
 * gauge: getPoint reads and setPoint writes the unit's own igniting, freezing or paralysing value,
 * so a change made on either side shows on the other.
 */
#include "src/battle/units/StatusValueData.h"

#include "src/battle/units/CRVStateShip.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

StatusValueData::StatusValueData(lua_CRVSpriteAI* role, int32_t kind) : kind(kind), m_pRole(role) {}

StatusValueIgnite::StatusValueIgnite(lua_CRVSpriteAI* role) : StatusValueData(role, status_kind::Burn) {}

int StatusValueIgnite::getPoint() const {
    // Without a unit the gauge reads 0, and setPoint does nothing.
    return m_pRole ? m_pRole->getIgniting() : 0;
}

void StatusValueIgnite::setPoint(int points) {
    if (m_pRole) m_pRole->setIgniting(points);
}

StatusValueFreeze::StatusValueFreeze(lua_CRVSpriteAI* role) : StatusValueData(role, status_kind::Freezing) {}

int StatusValueFreeze::getPoint() const {
    return m_pRole ? m_pRole->getFreezing() : 0;
}

void StatusValueFreeze::setPoint(int points) {
    if (m_pRole) m_pRole->setFreezing(points);
}

StatusValueParalyse::StatusValueParalyse(lua_CRVSpriteAI* role)
    : StatusValueData(role, status_kind::Paralysing) {}

int StatusValueParalyse::getPoint() const {
    return m_pRole ? m_pRole->getParalysing() : 0;
}

void StatusValueParalyse::setPoint(int points) {
    if (m_pRole) m_pRole->setParalysing(points);
}
