/*
 * Runs the enter behaviours of one named plugin on units, records each entered unit with its id,
 * and later runs that plugin's exit behaviours on the recorded ones. The first successful enter
 * fixes the name, and until a reset a plugin of another name is refused. From then on, while the
 * talent is switched on, allied roles added to the map are entered through the same path.
 * Switching off empties the list before running the exits.
 */
#include "src/battle/skills/CRVPluginExecutor.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>

CRVPluginExecutor::~CRVPluginExecutor() = default;

void CRVPluginExecutor::releaseAffected() {
    m_affected.clear();
}

void CRVPluginExecutor::onExit() {
    // While m_bIsEnter is set the list survives the node's exit, so a later switch-off can still
    // undo the effects.
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseAffected();
    CRVPluginHeavy::onExit();
}

void CRVPluginExecutor::reset() {
    releaseAffected();
    m_sApplied.clear();
    CRVPluginHeavy::reset();
}

bool CRVPluginExecutor::isAffected(const lua_CRVSpriteAI* unit) const {
    return unit && std::any_of(m_affected.begin(), m_affected.end(), [unit](const auto& entry) {
               return entry.first.get() == unit && entry.first->getUnitID() == entry.second;
           });
}

bool CRVPluginExecutor::execute(lua_CRVSpriteAI* unit, CRVPlugin* plugin, int call) {
    if (!unit || !plugin) return false;
    // Held so that the plugin outlives trashNow and its own callbacks within this call.
    engine::RefPtr<CRVPlugin> keep(plugin);
    if (!m_sApplied.empty() && m_sApplied != plugin->getName()) {
        plugin->trashNow();
        ENGINE_ASSERT(false, "can not excute different plugins");
        return false;
    }
    plugin->setHost(getHost());
    plugin->setTarget(unit);
    if (call == kPluginCallEnter) {
        // A unit is entered once at most: a second enter returns false, and the plugin is still
        // trashed.
        if (isAffected(unit) || isPluginPreconditionBreak(plugin)) {
            plugin->trashNow();
            return false;
        }
        plugin->onPluginEnter();
        m_sApplied = plugin->getName();
        m_affected.emplace_back(unit, unit->getUnitID());
    } else if (call == kPluginCallExit) {
        // The exit branch leaves m_affected alone, as effectForAllMates has already emptied it.
        plugin->onPluginExit();
    }
    plugin->trashNow();
    return true;
}

bool CRVPluginExecutor::execute(lua_CRVSpriteAI* unit, const std::string& name, int call) {
    auto* plugin = dynamic_cast<CRVPlugin*>(CRVSpriteCatch::share()->getPlug(name, -1, true));
    return execute(unit, plugin, call);
}

void CRVPluginExecutor::effectForAllMates(bool on) {
    switchTalent(on, {{notification::AddToMap, callfuncO_selector(CRVPluginExecutor::onMateAdded)},
                      {notification::RoleDead, callfuncO_selector(CRVPluginExecutor::onMateDead)}});
    // Switching on only starts observing. onMateAdded does nothing until an enter has set
    // m_sApplied.
    if (on || m_sApplied.empty()) return;
    // Each exit may change the set: it is taken out first.
    auto affected = std::move(m_affected);
    m_affected.clear();
    // A copy, because a reset during one of the exits would clear m_sApplied while the loop still
    // needs it.
    const std::string name = m_sApplied;
    for (auto& [unit, id] : affected)
        if (unit->getUnitID() == id) execute(unit.get(), name, kPluginCallExit);
}

void CRVPluginExecutor::onMateAdded(engine::Object* object) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(object);
    if (!unit || !getTarget() || unit->getType() != 1 || !isAllied(unit) || m_sApplied.empty()) return;
    execute(unit, m_sApplied, kPluginCallEnter);
}

void CRVPluginExecutor::onMateDead(engine::Object* object) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(object);
    if (!unit || !isAllied(unit)) return;
    // A dead mate is dropped by pointer alone, without running the exit behaviours on it.
    std::erase_if(m_affected, [unit](const auto& entry) { return entry.first.get() == unit; });
}
