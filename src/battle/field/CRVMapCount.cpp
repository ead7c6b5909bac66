/*
 * Keeps running tallies by adding or subtracting one per call, so a count is right only while
 * arrivals and departures are reported in pairs. The type code picks an array slot and the name a
 * map entry, independently of each other.
 */
#include "src/battle/field/CRVMapCount.h"

#include "src/battle/field/CRVMapUnit.h"

int CRVMapCount::slotOf(int type) {
    switch (type) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

void CRVMapCount::dealWithSprite(CRVMapUnit* unit, bool added) {
    if (unit) dealWithSprite(unit->getUnitType(), unit->getUnitName(), added);
}

void CRVMapCount::dealWithSprite(int type, const std::string& name, bool added) {
    const int delta = added ? 1 : -1;
    if (const int slot = slotOf(type); slot >= 0) m_typeCounts[slot] += delta;
    auto it = m_nameCounts.find(name);
    // A name first met on a removal gets no entry; a known name keeps its entry even at 0.
    if (it != m_nameCounts.end())
        it->second += delta;
    else if (added)
        m_nameCounts.emplace(name, 1);
}

int32_t CRVMapCount::getSpriteCount(const std::string& name) const {
    auto it = m_nameCounts.find(name);
    return it == m_nameCounts.end() ? 0 : it->second;
}

int32_t CRVMapCount::getTypeCount(int type) const {
    const int slot = slotOf(type);
    return slot < 0 ? 0 : m_typeCounts[slot];
}

void CRVMapCount::resetTypeCounts() {
    for (int32_t& count : m_typeCounts)
        count = 0;
}
