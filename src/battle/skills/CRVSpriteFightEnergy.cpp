/*
 * Works in two steps that both start from the host's own owner. The search collects the units
 * touching the host's box and keeps the list only if the owner is in it; the strike then acts on
 * the owner directly and never reads that list. So the list decides whether there is contact,
 * while the owner link decides who is healed.
 */
#include "src/battle/skills/CRVSpriteFightEnergy.h"

#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

} // namespace

// Units of the host's side within its collision box: the owner among them
// is the target.
void CRVSpriteFightEnergy::checkPreTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    lua_CRVSpriteAI* owner = unit ? unit->getHost() : nullptr;
    if (!query || !eye || !owner) {
        freePreTarget();
        return;
    }
    QueryFactor filter = *eye;
    filter.typeMask = 1;
    // With a first-match search another unit in the box could hide the owner.
    filter.firstOnly = false;
    const engine::Rect box = unit->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(box.origin,
                              engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height),
                              list, filter);
    // The whole list is handed over, neighbours included; without the owner the target becomes
    // null.
    setPreTarget(list->containsSprite(owner) ? list : nullptr);
}

// The owner heals without defence and gains fury; an owner that died
// takes nothing.
void CRVSpriteFightEnergy::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* owner = unit ? unit->getHost() : nullptr;
    if (!owner || !item || owner->getHP() <= 0) return;
    // The owner is used again after acceptFight, so this reference holds it until the end.
    engine::RefPtr<lua_CRVSpriteAI> keep(owner);
    const float suck = item->getFloat("fSuckBloodFromAp", 1, 0);
    if (std::fabs(suck) > kEpsilon) {
        CRVSpriteFightParam param;
        param.m_pTarget = owner;
        param.m_pAttacker = unit;
        // A negative addition heals: a maximum attack of 200 and a share of 0.25 give -50.
        param.m_nFixedAddition = -roundHalfAway(static_cast<float>(unit->getMaxAp()) * suck);
        param.m_bAttackDamage = 0;
        owner->acceptFight(&param);
    }
    const float fury = item->getFloat("fAddFury", 1, 0);
    // Fury is given to role units alone, whether or not the heal above took place.
    if (std::fabs(fury) > kEpsilon && dynamic_cast<lua_CRVSpriteRole*>(owner))
        owner->updateWakeFury(fury, true);
}
