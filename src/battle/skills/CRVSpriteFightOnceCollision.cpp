/*
 * Hits the units found inside the host's collision box with a single query. The tree's target step
 * succeeds at once, so onRealFight does its own search through the eye's filter, then hands the
 * list, the plugin chance and the target count to the shared hit walk.
 */
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"

#include "src/battle/skills/CRVOnceHitWalk.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/AlwaysSuccess.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightOnceCollision::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nPluginProbability = item->getInt("nPluginProbability", 1, 100);
    m_nTargetCount = item->getInt("nAttackTargetCount", 1, -1);
}

// The attack starts without a target.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightOnceCollision::initCheckTargetBTNode() {
    return new BehaviorTree::AlwaysSuccess();
}

void CRVSpriteFightOnceCollision::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = unit ? unit->GetEyeInfo() : nullptr;
    if (!query || !filter) return;
    const engine::Rect box = unit->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The query takes two opposite corners, not a corner and a size: a box at (10, 20) measuring
    // 30 by 40 is passed as (10, 20) and (40, 60).
    query->querySpriteByPixel(box.origin,
                              engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height),
                              list, *filter);
    CRVOnceHitWalk::hitList(*this, list, m_nPluginProbability, m_nTargetCount);
}
