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
    // Runs a plugin's enter behaviours once on the unit, then trashes it
    // (no exit behaviours run).
    virtual void executePluginOnce(Lua_ArmSprite* plugin, lua_CRVSpriteAI* unit) {}
    // The first plugin of that name recorded on the target, of any host.
    virtual Lua_ArmSprite* getPluginInTarget(const std::string& name, lua_CRVSpriteAI* target) {
        return nullptr;
    }
    // An executor plugin runs another plugin on the unit (call 1 enter, 2 exit).
    virtual void execute(Lua_ArmSprite* executor, lua_CRVSpriteAI* unit, Lua_ArmSprite* plugin, int call) {}
    // The plugin goes, running its exit behaviours.
    virtual void removePlugin(Lua_ArmSprite* plugin) {}
    // The battle's end: the plugin manager and its record go.
    virtual void purgePlugins() {}
};
