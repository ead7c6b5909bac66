#pragma once

#include "src/battle/field/BattleServiceSlot.h"
#include "src/battle/field/CRVMapQueryService.h"

#include <memory>
#include <string>

namespace engine {
class Node;
}
class CRVMapUnit;
class CRVTMXTiledMap;
class lua_RVBattleField;

// What the battle field and its map ask of the battle units: creating,
// placing and pooling units. The units' subsystem installs them.
class CRVBattleUnitServices : public BattleServiceSlot<CRVBattleUnitServices> {
public:
    virtual ~CRVBattleUnitServices() = default;

    // A unit of a configuration from the unit pool, taken with the level
    // (-1: the roster's) and the server item's data, not yet on the map;
    // null for a name the pool cannot make.
    virtual CRVMapUnit* getSprite(const std::string& name, const std::string& dataName, int level,
                                  bool active) {
        return nullptr;
    }
    // Gives a unit back to the unit pool (reset, and removed from its
    // parent without clean-up); the map has counted it off.
    virtual void giveBackSprite(CRVMapUnit*) {}
    // The spatial query service over a new map's dynamic tree (the map is
    // still being constructed), or null.
    virtual std::unique_ptr<CRVMapQueryService> createQueryService(CRVTMXTiledMap*) { return nullptr; }
    // The node armatures place their effects in: the map while the field is
    // on stage, null once it leaves.
    virtual void setEnvironmentNode(engine::Node*) {}
    // Before a map loads: armature cache, unit-pool template limits.
    virtual void prepareMapLoad() {}
    // Loads an armature resource (counted; the units' resource manager).
    virtual void loadArmatureResource(const std::string&) {}
    // At the start: the rising numbers.
    virtual void initUnitServices(lua_RVBattleField*) {}
    // Pre-books the battle's units in the unit pool.
    virtual void bookSprites() {}
    // On clearing a battle: the unit pool.
    virtual void clearSpriteCatch() {}
    // On leaving the scene, in the field's order of purges: the skill
    // plugin manager; after the scene's exit, the unit pools.
    virtual void purgePluginManager() {}
    virtual void cleanSpritePools() {}
};
