#pragma once

#include "src/battle/army/lua_CRVFriend.h"

// The camp the player defends in the timed defence: it stands on its flag
// bearer, cannot be targeted while the player's heroes stand, and its fall
// loses the battle.
class lua_CRVCamp : public lua_CRVFriend {
public:
    static constexpr float kCampY = 0.8f; // tile heights

    static lua_CRVCamp* create(int side);

    void update(float dt) override;
    float getSlotPos(int) override { return 0; }
    void formationFinish() override;
    void redressForReduce(CRVMapUnit* unit, int reason) override;

    void hideArmyAndCorps(bool hidden);
    void gameFailed(CRVMapUnit* unit);
    bool isHidden() const { return m_bHidden; }
    lua_CRVSpriteAI* getCampUnit() const { return m_campUnit.get(); }

protected:
    lua_CRVCamp() = default;
    // What create sets up on a new node.
    void setUp(int side);
    bool m_bHidden = false;
    ArmyUnitRef m_campUnit;
};
