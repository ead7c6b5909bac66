/*
 * Hits units across the whole screen rather than those under a collision box. The tree's target
 * step succeeds at once, so onRealFight gathers the list itself from the host's position and
 * passes it to the shared hit walk.
 */
#include "src/battle/skills/CRVSpriteFightOnceFullScene.h"

#include "src/battle/skills/CRVOnceHitWalk.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/AlwaysSuccess.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightOnceFullScene::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (item) m_nPluginProbability = item->getInt("nPluginProbability", 1, 100);
}

// The attack starts without a target.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightOnceFullScene::initCheckTargetBTNode() {
    return new BehaviorTree::AlwaysSuccess();
}

void CRVSpriteFightOnceFullScene::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    if (!query || !eye) return;
    // The eye's filter is copied before firstOnly is cleared, so this search can return more than
    // one unit while the host's own settings stay as they were.
    QueryFactor filter = *eye;
    filter.firstOnly = false;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteFullScreen(unit->getPosition(), list, filter);
    CRVOnceHitWalk::hitList(*this, list, m_nPluginProbability, -1);
}
