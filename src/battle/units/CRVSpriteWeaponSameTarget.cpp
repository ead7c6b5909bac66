// The weapons' same-target limit: how often the weapons of one host have hit
// each target, by unit id, for the running battle.
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"

// Ordered by host id, and the inner maps by target id, so begin() is the lowest id; the eviction
// in recordSameTarget relies on this.
std::map<int64_t, CRVSpriteWeapon::TargetHits> CRVSpriteWeapon::m_mapSameTarget;

void CRVSpriteWeapon::limitSameTarget(int limit, bool clear) {
    m_nSameTargetLimit = limit;
    // Only a weapon with an across value of 0 is armed; another value is kept and not reset at the
    // first hit.
    if (limit != 0 && getAcross() == 0) {
        setAcross(-1);
        m_bArmed = true;
    }
    m_bClearSameTarget = clear;
}

int CRVSpriteWeapon::getSameTargetHits(int64_t hostID, int64_t targetID) {
    auto host = m_mapSameTarget.find(hostID);
    if (host == m_mapSameTarget.end()) return 0;
    auto target = host->second.find(targetID);
    return target == host->second.end() ? 0 : target->second;
}

CRVSpriteTargetList* CRVSpriteWeapon::filterSameTarget(CRVSpriteTargetList* list) {
    if (m_nSameTargetLimit == 0 || !list) return list;
    auto host = m_mapSameTarget.find(m_lHostID);
    if (host == m_mapSameTarget.end()) return list;
    // The caller's list stays unchanged. With a limit of 2, a unit hit once is still added, and
    // one hit twice is left out.
    CRVSpriteTargetList* filtered = CRVSpriteTargetManager::share()->get();
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!unit) continue;
        auto hits = host->second.find(unit->getUnitID());
        if (hits == host->second.end() || hits->second < m_nSameTargetLimit) filtered->add(unit);
    }
    return filtered;
}

void CRVSpriteWeapon::recordSameTarget(lua_CRVSpriteAI* target) {
    if (m_nSameTargetLimit == 0) return;
    // Disarming comes before the early returns below, so even a null target ends the piercing.
    if (m_bArmed) {
        setAcross(0);
        m_bArmed = false;
    }
    // The clearing hit is not counted itself; later hits by this weapon count from zero again.
    if (m_bClearSameTarget) {
        eraseHostEntry();
        m_bClearSameTarget = false;
        return;
    }
    if (!target || m_lHostID == 0) return;
    const int64_t targetID = target->getUnitID();
    // A dead target's count is dropped, which keeps its slot free for others.
    if (target->getHP() <= 0) {
        if (auto host = m_mapSameTarget.find(m_lHostID); host != m_mapSameTarget.end())
            host->second.erase(targetID);
        return;
    }
    // Evicts only for a host not yet listed, and before inserting it, so the new entry cannot be
    // the one removed.
    if (!m_mapSameTarget.count(m_lHostID) && m_mapSameTarget.size() >= kMaxSameTargetHosts)
        m_mapSameTarget.erase(m_mapSameTarget.begin());
    TargetHits& hits = m_mapSameTarget[m_lHostID];
    if (!hits.count(targetID) && hits.size() >= kMaxSameTargetsPerHost) hits.erase(hits.begin());
    ++hits[targetID];
}

void CRVSpriteWeapon::eraseHostEntry() {
    m_mapSameTarget.erase(m_lHostID);
}
