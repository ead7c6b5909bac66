/*
 * Keeps two registries behind one shared object: behavior builders by key, and placed plugins by
 * the id of the unit they sit on. addPlugin takes a plugin from the pool, settles it on a unit
 * through inset and records it; the remove methods optionally run its exit, drop the record and
 * send it back to the pool. An exit may change the record, so removal holds references and looks
 * entries up again instead of trusting old iterators.
 */
#include "src/battle/skills/CRVPluginManager.h"

#include "engine/base/Assert.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>

CRVPluginManager* CRVPluginManager::m_pShare = nullptr;

namespace {

int64_t unitIDOf(const lua_CRVSpriteAI* unit) {
    // A null unit maps to kNoUnitID, so the id can be asked for before the null check.
    return unit ? unit->getUnitID() : CRVPlugin::kNoUnitID;
}

bool hasName(CRVPlugin* plugin, const std::string& name) {
    return plugin->getName() == name;
}

bool hasType(CRVPlugin* plugin, const int& type) {
    return plugin->getType() == type;
}

} // namespace

bool PluginSelector::matches(int64_t pluginHostID) const {
    switch (kind) {
    case ByHost:
        return pluginHostID == hostID;
    case NotByHost:
        return pluginHostID != hostID;
    // Any other kind selects without looking at the host.
    default:
        return true;
    }
}

CRVPluginManager* CRVPluginManager::share() {
    if (!m_pShare) {
        m_pShare = new CRVPluginManager();
        // Runs after m_pShare is set, so an effect that calls share() while registering gets this
        // object and not a second one.
        registerPluginEffects(*m_pShare);
    }
    return m_pShare;
}

void CRVPluginManager::purge() {
    CRVPluginManager* manager = m_pShare;
    // Cleared before the delete, so nothing run by the destructor can reach the dying object
    // through share(); such a call would create a new manager.
    m_pShare = nullptr;
    delete manager;
}

CRVPluginManager::CRVPluginManager() = default;

CRVPluginManager::~CRVPluginManager() {
    clear();
}

// --- the function registry ---

bool CRVPluginManager::registerBuilder(std::unique_ptr<BehaviorBuilder> builder) {
    if (!builder) return false;
    // Copied out first, since the builder is moved away in the next call. If the key is already
    // present, the earlier builder stays and the result is false.
    const std::string key = builder->key();
    return m_functions.emplace(key, std::move(builder)).second;
}

const BehaviorBuilder* CRVPluginManager::findBuilder(const std::string& key) const {
    auto it = m_functions.find(key);
    return it == m_functions.end() ? nullptr : it->second.get();
}

std::unique_ptr<BehaviorTree::BehaviorTreeNode>
CRVPluginManager::catchFunction(CRVPlugin* plugin, const std::string& key, int& phase) const {
    const BehaviorBuilder* builder = findBuilder(key);
    if (!builder) return nullptr;
    CRVSpriteConfigItem* item = plugin ? plugin->getConfigItem() : nullptr;
    // Without a plugin the builder gets a null config item and level 1.
    const int level = plugin ? plugin->getLevel() : 1;
    return builder->create(item, level, phase);
}

// --- placing plugins ---

CRVPlugin* CRVPluginManager::addPlugin(const std::string& name, lua_CRVSpriteAI* host,
                                       lua_CRVSpriteAI* alternative, lua_CRVSpriteAI* target, int level,
                                       const engine::Point* point) {
    auto* plugin = dynamic_cast<CRVPlugin*>(CRVSpriteCatch::share()->getPlug(name, level, true));
    if (!plugin) return nullptr;
    // Stays null for type 3, which picks no unit; such a plugin is recorded below only if it has a
    // target after inset.
    lua_CRVSpriteAI* chosen = nullptr;
    switch (plugin->getTargetType()) {
    case 0:
        chosen = target;
        break;
    case 1:
        chosen = alternative;
        break;
    case 2:
        chosen = host;
        break;
    case 3:
        break;
    default:
        ENGINE_ASSERT(false, "TargetType Error ");
        // Not left out of the pool: it goes back at once.
        plugin->trashNow();
        return nullptr;
    }
    if (!plugin->inset(host, chosen, point)) return nullptr;
    // The record follows the target the plugin reports after inset, not the chosen pointer.
    if (lua_CRVSpriteAI* on = plugin->getTarget()) add(on, plugin);
    return plugin;
}

// --- the plugin record ---

void CRVPluginManager::add(lua_CRVSpriteAI* target, CRVPlugin* plugin) {
    if (!target || !plugin) return;
    PluginSet& set = m_plugins[target->getUnitID()];
    auto same = [plugin](const engine::RefPtr<CRVPlugin>& entry) { return entry.get() == plugin; };
    if (std::none_of(set.begin(), set.end(), same)) set.emplace_back(plugin);
}

CRVPlugin* CRVPluginManager::getPluginInTarget(const std::string& name, const lua_CRVSpriteAI* target,
                                               PluginSelector selector) const {
    return target ? getPluginInTarget(name, target->getUnitID(), selector) : nullptr;
}

CRVPlugin* CRVPluginManager::getPluginInTarget(const std::string& name, int64_t targetID,
                                               PluginSelector selector) const {
    auto it = m_plugins.find(targetID);
    if (it == m_plugins.end()) return nullptr;
    // Entries stand in the order they were added, so of several matches the oldest is returned.
    for (const engine::RefPtr<CRVPlugin>& plugin : it->second)
        if (plugin->getName() == name && selector.matches(plugin->getHostID())) return plugin.get();
    return nullptr;
}

std::vector<CRVPlugin*> CRVPluginManager::getPluginsInTarget(const lua_CRVSpriteAI* target) const {
    std::vector<CRVPlugin*> plugins;
    auto it = target ? m_plugins.find(target->getUnitID()) : m_plugins.end();
    if (it == m_plugins.end()) return plugins;
    // The returned pointers carry no reference; hold them in a RefPtr across calls that may remove
    // plugins.
    for (const engine::RefPtr<CRVPlugin>& plugin : it->second)
        plugins.push_back(plugin.get());
    return plugins;
}

bool CRVPluginManager::isRecorded(int64_t targetID, const CRVPlugin* plugin) const {
    auto it = m_plugins.find(targetID);
    if (it == m_plugins.end()) return false;
    auto same = [plugin](const engine::RefPtr<CRVPlugin>& entry) { return entry.get() == plugin; };
    return std::any_of(it->second.begin(), it->second.end(), same);
}

void CRVPluginManager::remove(const lua_CRVSpriteAI* target, CRVPlugin* plugin, bool runExit) {
    if (target) remove(target->getUnitID(), plugin, runExit);
}

void CRVPluginManager::remove(int64_t targetID, CRVPlugin* plugin, bool runExit) {
    auto it = m_plugins.find(targetID);
    // For a target without an entry the plugin is left alone: neither its exit nor trashNow runs.
    if (it == m_plugins.end() || !plugin) return;
    // Held here until it is back in the pool, whoever lets go of it.
    engine::RefPtr<CRVPlugin> hold(plugin);
    if (runExit) plugin->onPluginExit();
    // The exit may have changed the record: look the entry up again.
    it = m_plugins.find(targetID);
    if (it != m_plugins.end()) {
        PluginSet& set = it->second;
        set.erase(std::remove_if(
                      set.begin(), set.end(),
                      [plugin](const engine::RefPtr<CRVPlugin>& entry) { return entry.get() == plugin; }),
                  set.end());
        // A target whose last plugin went keeps no entry: unit ids are
        // new with every use of a unit, so empty entries would pile up.
        if (set.empty()) m_plugins.erase(it);
    }
    plugin->trashNow();
}

void CRVPluginManager::removeByCond(const lua_CRVSpriteAI* target, const BoolCond& condition, bool runExit) {
    if (target) removeByCond(target->getUnitID(), condition, runExit);
}

// The matches are taken first; one that an earlier exit already took out
// of the record is not removed (nor its exit run) a second time.
void CRVPluginManager::removeByCond(int64_t targetID, const BoolCond& condition, bool runExit) {
    auto it = m_plugins.find(targetID);
    if (it == m_plugins.end()) return;
    std::vector<engine::RefPtr<CRVPlugin>> matches;
    for (const engine::RefPtr<CRVPlugin>& plugin : it->second)
        if (condition.isTrue(plugin.get())) matches.push_back(plugin);
    for (const engine::RefPtr<CRVPlugin>& plugin : matches) {
        // If A and B both match and A's exit removes B, B is no longer recorded and is passed
        // over.
        if (isRecorded(targetID, plugin.get())) remove(targetID, plugin.get(), runExit);
    }
}

void CRVPluginManager::removeByName(const lua_CRVSpriteAI* target, const std::string& name, bool runExit) {
    removeByCond(target, BoolCondT<CRVPlugin, std::string>(&hasName, name), runExit);
}

void CRVPluginManager::removeByType(const lua_CRVSpriteAI* target, int type, bool runExit) {
    removeByCond(target, BoolCondT<CRVPlugin, int>(&hasType, type), runExit);
}

void CRVPluginManager::remove(const lua_CRVSpriteAI* target) {
    const int64_t id = unitIDOf(target);
    if (!target || !m_plugins.count(id)) return;
    // The condition ignores its argument and accepts every plugin, so their exits run in the order
    // they were added.
    removeByCond(id, BoolCondT<CRVPlugin, int>([](CRVPlugin*, const int&) { return true; }, 0), true);
    // Does nothing when the last removal has already dropped the entry.
    m_plugins.erase(id);
}

void CRVPluginManager::clear() {
    // The builders go too, and share() registers them only when it creates the object: after a
    // clear on a living manager, findBuilder returns null until they are registered again.
    m_functions.clear();
    std::map<int64_t, PluginSet> plugins;
    // Swapped out first, so a call back into the manager during releaseUnits cannot change the map
    // being walked. This path calls neither onPluginExit nor trashNow.
    plugins.swap(m_plugins);
    for (auto& [id, set] : plugins)
        for (engine::RefPtr<CRVPlugin>& plugin : set)
            plugin->releaseUnits();
}
