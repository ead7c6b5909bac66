#pragma once

#include "src/battle/army/lua_CRVLoafer.h"

// The enemies of the timed defence: into the field from the start, their
// flag bearer marching at twice its speed; a boss among them that falls
// refills the leadership.
class lua_CRVDestructor : public lua_CRVLoafer {
public:
    static constexpr float kMoveSpeedFactor = 2.0f;

    static lua_CRVDestructor* create(int side);

    void formationFinish() override;
    // The loafer's, and a unit with a troop movement may not fall back.
    void initUnit(CRVMapUnit* unit, int index) override;
    void hideUnitInInit(CRVMapUnit*) override {}
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override;

protected:
    lua_CRVDestructor() = default;
    // What create sets up on a new node.
    void setUp(int side);
};
