#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}
class CRVGangUp;
class lua_RVBattleField;

// What the battle field asks of the armies and the battle flow: the
// player's army, the group spawner and the victory check. The armies'
// subsystem installs them.
class CRVBattleArmyServices : public BattleServiceSlot<CRVBattleArmyServices> {
public:
    // A rising number of a label type (0 .. 4) over a point of the map:
    // its motion (0 jump, 1 exclaim, 2 wave, 3 straight) with the motion's
    // level and scale, and a picture beside it when one is named (side
    // (1, 0) just right of the number, (-1, 0) just left).
    struct RiseNumber {
        int type = 0;
        int number = 0;
        engine::Point mapPoint;
        int direction = 1;
        int motion = 0;
        int level = 0;
        float scale = 1;
        const char* decoration = nullptr;
        engine::Point decorationSide;
        float decorationScale = 1;
    };

    virtual ~CRVBattleArmyServices() = default;

    // The group spawner: init from level data and a check each step.
    virtual void initGroups() {}
    virtual void checkGroups(float dt) {}
    virtual void setGroupsCanUpdate(bool) {}
    // Whether every group of the level has spawned (no spawner: nothing is
    // left to spawn).
    virtual bool isAllGroupsSpawned() { return true; }
    // The position of the last group of the level (in tiles), or (0, 0)
    // without groups.
    virtual engine::Point getLastGroupsPos() { return engine::Point(0, 0); }
    // The player's army from level data, or null.
    virtual CRVGangUp* createArmy(const char* name) { return nullptr; }
    // A new enemy gang (no soldiers) with its flag bearer at the cell, or
    // null.
    virtual CRVGangUp* createLoafer(const engine::Point& cell) { return nullptr; }
    // At the start: the rising-number controls, added to the map.
    virtual void createRiseLabels(engine::Node* map) {}
    // Shows the number in the control of its type; nothing without one.
    virtual void riseNumber(const RiseNumber&) {}
    // The node rising numbers are placed relative to; null as the field
    // leaves the scene.
    virtual void setRiseLabelRelativeNode(engine::Node*) {}
    // On leaving the scene, each at its place in the field's order of
    // purges: the drops, the rising-number controls, the gold counter and
    // the group spawner.
    virtual void purgeDropThing() {}
    virtual void purgeRiseLabelControl() {}
    virtual void purgeGoldLabel() {}
    virtual void purgeGroupsCreater() {}
};
