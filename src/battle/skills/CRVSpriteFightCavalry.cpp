/*
 * Picks the cavalry's attack number from the distance to its first target, then has the fight time
 * and damage bonus checked with that number already set.
 */
#include "src/battle/skills/CRVSpriteFightCavalry.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

float frontOfBox(lua_CRVSpriteAI* unit, const lua_CRVSpriteAI* host) {
    if (!unit) return 0;
    const engine::Rect box = unit->getCollisionAABB(0);
    const float middle = box.origin.x + box.size.width / 2;
    // The host's facing decides, not the unit's own: a box from 100 to 140 gives 140 for a host
    // facing right, so for a target ahead this is the far edge.
    const bool right = host ? host->isFaceTowardRight() : unit->isFaceTowardRight();
    return right ? middle + box.size.width / 2 : middle - box.size.width / 2;
}

void CRVSpriteFightCavalry::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightCharge::setConfig(item);
    if (item) m_fChargeUnit = item->getFloat("fChargeUnit", levelOfHost(), 1);
}

// Strictly farther than the charge distance charges.
void CRVSpriteFightCavalry::checkFightAction() {
    m_nAttackCount = 0;
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    m_fTargetDistance = (target ? frontOfBox(target, unit) : unit->getPositionX()) - unit->getPositionX();
    const float reach = m_fChargeUnit * battleTileSize().width;
    // Both signs are tested, so a target behind counts too. With a reach of 80, a distance of 81
    // charges without using a random number, while exactly 80 goes to the draw.
    if (m_fTargetDistance > reach || -m_fTargetDistance > reach)
        m_nFightAction = 1;
    else
        m_nFightAction = BF_rand() % 100 < 50 ? 24 : 1;
    checkFightTime();
    checkDamageBonus();
}
