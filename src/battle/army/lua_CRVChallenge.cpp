/*
 * Sets up an army that marches in fight mode 2, queues one waking request at a time and groups its
 * units into named co-operations. Each unit is entered in its groups as it is initialised, and the
 * unit that completes a group receives the buff with its mates.
 */
#include "src/battle/army/lua_CRVChallenge.h"

#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

lua_CRVChallenge* lua_CRVChallenge::create(int side) {
    auto* challenge = new lua_CRVChallenge();
    challenge->setUp(side);
    challenge->autorelease();
    return challenge;
}

void lua_CRVChallenge::setUp(int side) {
    initArmy(side, TeamOrder_March);
    setFightMode(2);
}

bool lua_CRVChallenge::setWaking(CRVMapUnit* unit) {
    // A request is refused while another is pending; isWaking clears the slot once the pending
    // unit has started.
    if (m_pendingWaking) return false;
    m_pendingWaking.reset(unit);
    return true;
}

// Asking also acts: with no captain waking, the pending unit is told to wake. If it refuses, it
// stays pending and the next call tries again.
bool lua_CRVChallenge::isWaking() {
    if (isCaptainWaking()) return true;
    lua_CRVSpriteAI* pending = m_pendingWaking.get();
    if (!pending || !pending->setWaking(true)) return false;
    m_pendingWaking.reset();
    return true;
}

void lua_CRVChallenge::initUnit(CRVMapUnit* unit, int index) {
    lua_CRVArmy::initUnit(unit, index);
    initCoop(unit);
}

void lua_CRVChallenge::initCoop(CRVMapUnit* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    CRVSpriteConfigManager* store = CRVSpriteConfigManager::share();
    CRVSpriteConfig* coops = store->getSpriteConfig(6);
    CRVSpriteConfigItem* item = role && coops ? coops->find(role->getName()) : nullptr;
    CRVSpriteConfig* units = store->getSpriteConfig(0);
    if (!item) return;
    for (char key = 'a'; key <= 'z'; ++key) {
        const std::string name = item->getString(std::string(1, key), 1, "");
        // The names must fill the keys from a without a gap: with a and b set and c empty, d is
        // not read.
        if (name.empty()) break;
        std::vector<ArmyUnitRef>& members = m_coops[name];
        members.emplace_back(role);
        CRVSpriteConfigItem* coop = units ? units->find(name) : nullptr;
        // The count must match exactly, so with nPersons at 3 the third unit triggers the buff and
        // a fourth does not.
        if (!coop || static_cast<int>(members.size()) != coop->getInt("nPersons", 1, 0)) continue;
        std::vector<lua_CRVSpriteAI*> mates;
        for (const ArmyUnitRef& member : members)
            if (lua_CRVSpriteAI* one = member.get()) mates.push_back(one);
        role->onMateBuff(mates, name);
    }
}

std::vector<lua_CRVSpriteAI*> lua_CRVChallenge::getCoop(const std::string& item) const {
    std::vector<lua_CRVSpriteAI*> units;
    // A lookup with find leaves the map unchanged, so an unknown name gives an empty list and adds
    // no group.
    auto found = m_coops.find(item);
    if (found == m_coops.end()) return units;
    for (const ArmyUnitRef& member : found->second)
        if (lua_CRVSpriteAI* one = member.get()) units.push_back(one);
    return units;
}
