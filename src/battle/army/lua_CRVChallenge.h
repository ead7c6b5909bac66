#pragma once

#include "src/battle/army/lua_CRVArmy.h"

#include <map>
#include <string>
#include <vector>

// An army whose heroes buff each other in cooperations, with at most one
// ultimate waiting to start at a time and no reply-waking request.
class lua_CRVChallenge : public lua_CRVArmy {
public:
    static lua_CRVChallenge* create(int side);

    void setFightMode(int) override {}
    bool setWaking() override { return false; }
    bool setWaking(CRVMapUnit* unit) override;
    bool isWaking() override;
    void initUnit(CRVMapUnit* unit, int index) override;

    // The unit joins the cooperations its name lists (configuration set
    // 6, keys "a" .. "z"); a cooperation that is full buffs its last unit.
    void initCoop(CRVMapUnit* unit);
    lua_CRVSpriteAI* getPendingWaking() const { return m_pendingWaking.get(); }
    // The units that joined a cooperation item, in order.
    std::vector<lua_CRVSpriteAI*> getCoop(const std::string& item) const;

protected:
    lua_CRVChallenge() = default;
    // What create sets up on a new node.
    void setUp(int side);
    ArmyUnitRef m_pendingWaking;
    std::map<std::string, std::vector<ArmyUnitRef>> m_coops;
};
