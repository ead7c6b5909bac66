#pragma once

#include "src/battle/skills/BehaviorBuilder.h"
#include "src/battle/skills/BoolCond.h"

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRVPlugin;
class lua_CRVSpriteAI;

// Which same-named plugin of a target a lookup wants: any, one cast by a
// given host, or one cast by any host but that one. The host is a unit id
// (CRVPlugin::kNoUnitID for none), so that the first unit id, 0, is a host
// like any other.
struct PluginSelector {
    enum Kind { Any, ByHost, NotByHost };
    Kind kind = Any;
    int64_t hostID = 0;

    static PluginSelector any() { return {}; }
    static PluginSelector byHost(int64_t id) { return {ByHost, id}; }
    static PluginSelector notByHost(int64_t id) { return {NotByHost, id}; }
    bool matches(int64_t pluginHostID) const;
};

// The battle's registry of skill plugins.
//
// The function registry maps a configuration key to the builder of the
// leaf that runs the key's effect in one phase. A plugin class built from
// configuration (CRVPluginTool) lists keys under "lsxFunctions"; each key's
// value in the same item is the effect's argument.
//
// How an effect registers: it is a member of the plugin class taking the
// key's value type (int, float, bool, std::uint32_t bit set, and by const
// reference std::string, engine::Point, engine::Color3B or
// std::vector<std::string>); the effect library adds one line per key to
// registerPluginEffects (CRVPluginEffects.cpp), which every new manager
// runs:
//     manager.registerFunction<CRVPluginTool, float>("fAddApPercent_Enter",
//                                                    &CRVPluginTool::addApPercent, kPhaseEnter);
// The first registration of a key wins; a repeated one is ignored.
//
// The plugin record keeps, per target unit (by unit id, so in a fixed
// order), the plugins placed on it in the order they came; each recorded
// plugin is retained by the manager.
class CRVPluginManager {
public:
    static CRVPluginManager* share();
    // The battle's end (and a reset): registry and record go, every
    // recorded plugin is let go of.
    static void purge();
    static CRVPluginManager* existing() { return m_pShare; }

    virtual ~CRVPluginManager();
    CRVPluginManager(const CRVPluginManager&) = delete;
    CRVPluginManager& operator=(const CRVPluginManager&) = delete;

    // --- the function registry ---
    // False (and the builder dropped) when the key is already registered.
    bool registerBuilder(std::unique_ptr<BehaviorBuilder> builder);
    template <class T, class A, class R = void>
    bool registerFunction(const std::string& key, typename BehaviorBuilderTemplate<T, R, A>::Member member,
                          int phase) {
        return registerBuilder(std::make_unique<BehaviorBuilderTemplate<T, R, A>>(key, member, phase));
    }
    const BehaviorBuilder* findBuilder(const std::string& key) const;
    std::size_t getFunctionCount() const { return m_functions.size(); }
    // The leaf of the key for the plugin's item and level, with its phase;
    // null (phase untouched) for a key that is not registered.
    std::unique_ptr<BehaviorTree::BehaviorTreeNode> catchFunction(CRVPlugin* plugin, const std::string& key,
                                                                  int& phase) const;

    // --- placing plugins ---
    // The named plugin at the level from the pool, on the target its
    // "nTargetType" chooses (0 target, 1 alternative, 2 host, 3 none),
    // placed and recorded; null when none was placed.
    CRVPlugin* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                         lua_CRVSpriteAI* target, int level, const engine::Point* point = nullptr);

    // --- the plugin record ---
    void add(lua_CRVSpriteAI* target, CRVPlugin* plugin);
    // The first plugin recorded on the target with that name the selector
    // takes, or null.
    CRVPlugin* getPluginInTarget(const std::string& name, const lua_CRVSpriteAI* target,
                                 PluginSelector selector) const;
    CRVPlugin* getPluginInTarget(const std::string& name, int64_t targetID, PluginSelector selector) const;
    // The target's plugins in record order (empty without an entry).
    std::vector<CRVPlugin*> getPluginsInTarget(const lua_CRVSpriteAI* target) const;
    bool isRecorded(int64_t targetID, const CRVPlugin* plugin) const;
    // Nothing without an entry of the target; otherwise the exit runs when
    // asked, the plugin leaves the record and is trashed.
    void remove(const lua_CRVSpriteAI* target, CRVPlugin* plugin, bool runExit);
    void remove(int64_t targetID, CRVPlugin* plugin, bool runExit);
    void removeByCond(const lua_CRVSpriteAI* target, const BoolCond& condition, bool runExit);
    void removeByName(const lua_CRVSpriteAI* target, const std::string& name, bool runExit);
    void removeByType(const lua_CRVSpriteAI* target, int type, bool runExit);
    // Every plugin of the target, each running its exit; then the entry.
    void remove(const lua_CRVSpriteAI* target);
    // Registry emptied, every recorded plugin let go of.
    void clear();
    void reset() { clear(); }

    std::size_t getTargetCount() const { return m_plugins.size(); }

private:
    using PluginSet = std::vector<engine::RefPtr<CRVPlugin>>;

    CRVPluginManager();
    void removeByCond(int64_t targetID, const BoolCond& condition, bool runExit);

    static CRVPluginManager* m_pShare;

    std::map<std::string, std::unique_ptr<BehaviorBuilder>> m_functions;
    std::map<int64_t, PluginSet> m_plugins;
};

// The effect library's registrations, run by every new manager.
void registerPluginEffects(CRVPluginManager& manager);
