/*
 * Builds a plugin's behaviour lists from configuration. The play action opens the enter list,
 * initTool then files a leaf per registered key under its phase, the stop action closes the exit
 * list, and the brain is created last, when the lists are filled.
 */
#include "src/battle/skills/CRVPluginTool.h"

#include "src/battle/skills/BehaviorBuilder.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/core/config/CRVSpriteConfigItem.h"

engine::Object* CRVPluginTool::copyWithZone(engine::CopyZone* zone) {
    return copyAs<CRVPluginTool>(zone);
}

void CRVPluginTool::onInitModule() {
    appendBehavior(m_vEnter, changeActionLeaf(kActionPluginPlay));
    initTool();
    appendBehavior(m_vExit, changeActionLeaf(kActionPluginStop));
    createBrain();
}

void CRVPluginTool::initTool() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    CRVPluginManager* manager = CRVPluginManager::share();
    for (const std::string& key : item->getListString("lsxFunctions", 1, {})) {
        // Starts at 0 for each key, because an unregistered key leaves it untouched and would
        // otherwise be filed under the phase of the key before it.
        int phase = 0;
        std::unique_ptr<BehaviorTree::BehaviorTreeNode> leaf = manager->catchFunction(this, key, phase);
        switch (phase) {
        case kPhaseEnter:
            appendBehavior(m_vEnter, std::move(leaf));
            break;
        case kPhaseExit:
            appendBehavior(m_vExit, std::move(leaf));
            break;
        case kPhaseUnitTime:
            appendBehavior(m_vUnitTime, std::move(leaf));
            break;
        case kPhasePrecondition:
            appendBehavior(m_vPrecondition, std::move(leaf));
            break;
        default:
            break;
        }
    }
}

CRVPluginEffectContext CRVPluginTool::effectContext() {
    CRVPluginEffectContext context;
    context.plugin = this;
    context.record = this;
    context.target = getTarget();
    context.host = getHost();
    return context;
}
