#pragma once

#include "src/battle/army/lua_CRVLoafer.h"

// One side of the arena: its heroes enter together, the camera moves once
// to the arena's middle, and the side that loses its last captain corps
// loses the battle.
class lua_CRVDuelist : public lua_CRVLoafer {
public:
    static constexpr float kCameraMoveTime = 1.6f;

    static lua_CRVDuelist* create(int side);

    void initUnit(CRVMapUnit* unit, int index) override;
    void unitEnter(CRVMapUnit* unit) override;
    engine::Point getArmyLength() override;
    void updateCamera() override;
    void redressForReduce(CRVMapUnit* unit, int reason) override;
    bool isCameraMoved() const { return m_bCameraMoved; }

protected:
    lua_CRVDuelist() = default;
    // What create sets up on a new node.
    void setUp(int side);
    bool m_bCameraMoved = false;
};
