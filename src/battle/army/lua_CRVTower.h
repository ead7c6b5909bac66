#pragma once

#include "src/battle/army/lua_CRVLoafer.h"

// A standing tower group: every corps stands on the flag bearer, which
// never moves; its units show once the player comes near.
class lua_CRVTower : public lua_CRVLoafer {
public:
    static lua_CRVTower* create(int side);

    float getSlotPos(int) override { return 0; }
    void visible(bool active, bool visible, bool showBlood, int action) override {
        lua_CRVArmy::visible(active, visible, showBlood, action);
    }
    void formationFinish() override;
    void hideUnitInInit(CRVMapUnit* unit) override;
    void unitEnter(CRVMapUnit* unit) override;
    bool intoFieldFinish() override;

protected:
    lua_CRVTower() = default;
    // What create sets up on a new node.
    void setUp(int side);
};
