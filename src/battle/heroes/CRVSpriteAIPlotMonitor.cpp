/*
 * Makes a hit start a plot: the attack reads the plot's name from its host unit's string tag and
 * passes it to the drama system.
 */
#include "src/battle/heroes/CRVSpriteAIPlotMonitor.h"

#include "src/battle/army/lua_RVDramaScriptSystem.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/base/Assert.h"

engine::Object* CRVSpriteAIPlotMonitor::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteAIPlotMonitor>(zone);
}

void CRVSpriteAIPlotMonitor::onEnter() {
    lua_CRVSpriteAI::onEnter();
}

// A monitor without a plot name starts nothing: there is no plot to run.
void CRVSpriteFightPlotMonitor::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    lua_RVDramaScriptSystem* drama = lua_RVDramaScriptSystem::existing();
    // Without a host or a drama system the hit does nothing, since the base attack is not called.
    if (!unit || !drama) return;
    const std::string& plot = unit->getStringTag();
    if (plot.empty()) {
        ENGINE_ASSERT(false, "a plot monitor without a plot name");
        return;
    }
    drama->ExecutePlot(plot, false);
}
