/*
 * Searches from the newest attack back, since recent ids are likeliest to repeat; a dropped fight
 * id counts as new again.
 */
#include "src/battle/units/CRVFightRecord.h"

bool CRVFightRecord::visit(int fightId, int64_t unitId) {
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (entry->fightId == fightId) return entry->unitIds.insert(unitId).second;
    }
    m_entries.push_back({fightId, {unitId}});
    if (m_entries.size() > kMaxEntries) m_entries.pop_front();
    return true;
}
