#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
}
class CRVGangUp;
class CRVGearUnit;

// What the battle map asks of a battle unit when the unit is put on it:
// its node, the drawing keys of its configuration, its facing and its
// lanes. The battle unit classes implement it.
class CRVMapUnit {
public:
    virtual ~CRVMapUnit() = default;

    // The unit's scene node (an engine object; the map adds it as a child).
    virtual engine::Node* getUnitNode() = 0;
    // The configuration name, key of the map's per-name counters.
    virtual std::string getUnitName() const = 0;
    virtual int getUnitType() const = 0;     // "nType"
    virtual int getZIndex() const = 0;       // "nZIndex"
    virtual int getShowPriority() const = 0; // "nShowPriority"
    virtual int getPriority() const = 0;     // "nPriority"

    // 1 or -1.
    virtual int getAttackDirection() const = 0;
    virtual bool isFaceToDirection(int direction) const = 0;
    virtual void turnAround() = 0;

    // Lowest and highest lane; the lane chosen by the layout service.
    virtual engine::Point getLaneRange() const = 0;
    virtual void setLaneRange(const engine::Point& range) = 0;
    virtual float getLane() const = 0;
    // The height that falls and throws return to.
    virtual void setGroundY(float y) = 0;

    // The host unit of a weapon or summoned unit, or null.
    virtual CRVMapUnit* getHostUnit() const = 0;

    // What teams ask of their members (a unit outside the battle units'
    // classes answers as a dead one).
    virtual int getUnitHP() const { return 0; }
    // The unit id (0 outside the battle units' classes) and a bit (1 <<
    // kind) for each status effect the unit has, for the step hash.
    virtual int64_t getUnitId() const { return 0; }
    virtual uint32_t getUnitStatusBits() const { return 0; }
    virtual bool isUnitActive() const { return false; }
    virtual bool isUnitDetectable() const { return false; }
    // Collision box 0 in map pixels.
    virtual engine::Rect getUnitCollisionBox() const { return engine::Rect(); }
    // The unit's team (not retained), or null.
    virtual void setTeam(CRVGangUp*) {}
    virtual CRVGangUp* getTeam() const { return nullptr; }
    // Back to the unit pool at once.
    virtual void trashUnitNow() {}
    // Dies now, through the unit's own death.
    virtual void killUnit() {}
    // What the battle field sets on a unit it creates: its side (the
    // player's side or its negation) and whether it acts; and the unit's
    // gear and appearance part, or null.
    virtual void setUnitSide(int) {}
    virtual void setUnitActive(bool) {}
    virtual CRVGearUnit* getGearUnit() { return nullptr; }
    // What the battle field's HUD links read of a unit's data record (the
    // defaults outside the battle units' classes).
    struct HudRecord {
        int npcType = 0;    // "NpcType"
        int npcCamp = 0;    // "NpcCamp"
        int heroId = 0;     // "HeroID"
        int armyTypeId = 0; // "ArmyTypeID"
        int maxHP = 0;      // the base HP
        bool hero = false;
    };
    virtual HudRecord getHudRecord() const { return {}; }
    virtual float getUnitFury() const { return 0; }

    // --- what the battle's services read and change of a unit: layout
    // rows, weather, damage statistics, potions, the boss entrance (a unit
    // outside the battle units' classes answers the defaults) ---
    // Values of the unit's data record.
    enum class Value {
        FireAp,
        IceAp,
        ThunderAp,
        MinAp,
        MaxAp,
        Igniting,
        FireResistence,
        HeroID,
        ArmyTypeID,
        NpcType,
        GroupMemberId,
        BaseHP
    };
    virtual int getUnitValue(Value) const { return 0; }
    virtual void setUnitValue(Value, int) {}
    virtual int getUnitSide() const { return 0; }
    // 0 no hero, 1 a hero on foot, 2 a mounted hero.
    virtual int getHeroKind() const { return 0; }
    virtual void setLane(float) {}
    // The move module's speed factor.
    virtual float getMoveSpeedRate() const { return 1; }
    virtual void setMoveSpeedRate(float) {}
    // HP change without a hit record (roles only).
    virtual void addUnitHP(int) {}
    // The unit itself when it is a role, the host role of a weapon, else null.
    virtual CRVMapUnit* getOwningRole() { return nullptr; }
    // Birth and actions, for staging a unit.
    virtual bool hasFinishedBirth() const { return true; }
    virtual int getCurrentActionId() const { return 0; }
    virtual void changeUnitAction(int) {}
    // The duration of a movement of the unit's armature (0 without it).
    virtual float getMovementDuration(const std::string&) const { return 0; }
    virtual void playMovement(const std::string&) {}
    // The node of an armature plug-in point, or null.
    virtual engine::Node* getPlugInNode(int) { return nullptr; }
};
