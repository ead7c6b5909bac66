#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/field/BattleServiceSlot.h"

#include <string>

class Lua_ArmSprite;
class lua_CRVSpriteAI;

// What the battle units ask of the skill plugins, which live above them:
// the skills' subsystem installs the plugin manager's side. Until then no
// plugin is added and a unit carries none.
class CRVUnitPluginServices : public BattleServiceSlot<CRVUnitPluginServices> {
public:
    virtual ~CRVUnitPluginServices() = default;

    // The named plugin cast by host at the level, on the target its item
    // chooses (the target, the alternative target, the host or none); null
    // when none was added.
    virtual Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host,
                                     lua_CRVSpriteAI* alternative, lua_CRVSpriteAI* target, int level) {
        return nullptr;
    }
    // Every plugin the unit carries goes, as the unit leaves the battle.
    virtual void removeAllPlugins(lua_CRVSpriteAI* unit) {}
    // The unit's plugins of that plugin type go, each running its exit.
    virtual void removePluginsOfType(lua_CRVSpriteAI* unit, int pluginType) {}
    // A plugin's life time ("fLifeTime" of its record) in seconds.
    virtual void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) {}
    // Puts a plugin at a map point, then at a random spot around it.
    virtual void placePluginAround(Lua_ArmSprite* plugin, const engine::Point& position) {}
};
