#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Object;
} // namespace engine
class CRVMapUnit;

// What the battle's effects (the boss entrance, weather, the potions and
// the damage statistics) ask of the units' pool, their area queries, their
// hit records and the skill plugins, which all live above the field. The
// units' subsystem installs them; until then no unit is made or found, no
// plugin is added and no object counts as a hit record.
class CRVBattleEffectServices : public BattleServiceSlot<CRVBattleEffectServices> {
public:
    // What a hit record holds.
    struct FightFacts {
        CRVMapUnit* target = nullptr;
        CRVMapUnit* attacker = nullptr;
        int damage = 0;
    };

    virtual ~CRVBattleEffectServices() = default;

    // A unit of the configuration from the unit pool (valid flag set), not
    // yet on a map; null when none is made.
    virtual CRVMapUnit* takeUnit(const std::string& name, int level) { return nullptr; }
    // Gives a unit of takeUnit that never stood on the map back to the
    // pool at once (reset and off its parent); the map counts nothing off.
    virtual void giveBackUnit(CRVMapUnit* unit) {}
    // The units of the live map in a box of map space, in the query's
    // order: type mask 1 the roles of the side, 2 those of the other sides
    // (layer mask 3).
    virtual void queryUnits(const engine::Rect& box, int typeMask, int side,
                            std::vector<CRVMapUnit*>& units) {}
    // A plugin with no owner on the target (or none) at level 0, placed at
    // the point (a world point) when one is given; null when none was added.
    virtual engine::Node* addPlugin(const std::string& name, CRVMapUnit* target,
                                    const engine::Point* placement) {
        return nullptr;
    }
    virtual void setPluginLifeTime(engine::Node* plugin, float seconds) {}
    // The plugin's own custom value, which its configured tool steps use.
    virtual void setPluginCustomValue(engine::Node* plugin, float value) {}
    // A bone of an armature plugin, or null.
    virtual engine::Node* getPluginBone(engine::Node* plugin, const std::string& bone) { return nullptr; }
    // Collision rect i of a plugin's armature, in its own space.
    virtual engine::Rect getPluginCollisionRect(engine::Node* plugin, int i) { return engine::Rect(); }
    // The facts of a hit record; false when the object is none.
    virtual bool readFightRecord(engine::Object* record, FightFacts& facts) { return false; }
    virtual void setFightDamage(engine::Object* record, int damage) {}
};
