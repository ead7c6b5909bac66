#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}
class lua_RVBattleField;

// What the battle field and its map ask of the battle HUD: gauges and
// covers. The HUD's subsystem installs them.
class CRVBattleHudServices : public BattleServiceSlot<CRVBattleHudServices> {
public:
    virtual ~CRVBattleHudServices() = default;

    // At the start: the quick-time events.
    virtual void initHudServices(lua_RVBattleField*) {}
    virtual void leaderShipChanged(lua_RVBattleField*) {}
    // On leaving the scene, at its place in the field's order of purges:
    // the quick-time event.
    virtual void purgeQTESystem() {}
};
