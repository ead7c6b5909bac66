/*
 * Launches one weapon and scripts its whole path as a chain of actions: a slanted fall from above,
 * a short hop, a slowing sweep and a jump out of sight. Hit parameters are filled before the
 * weapon is created, because it is created with them.
 */
#include "src/battle/skills/CRVSpriteFightWitchWake.h"

#include "engine/actions/EaseSine.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

namespace {

constexpr int kThrownWeapon = 5;
// Where the swept weapon is put away, below the map.
constexpr float kPutAwayY = -500;

} // namespace

void CRVSpriteFightWitchWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Set after the base call, so it stands whatever attack type that call stored.
    m_nAttackType = kThrownWeapon;
}

void CRVSpriteFightWitchWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    const std::string name = item->getString("sWeaponWake", levelOfHost(), "");
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    CRVSpriteFightParam param;
    fillFightParam(first, param);
    lua_CRVSpriteAI* weapon = createWeapon(getWeaponShootPosition(), param, name);
    if (!launchWeapon(weapon, unit, true)) return;
    // With no target in the list, the remembered target position is used instead.
    const Point start = first ? first->getCollisionAABB(0).origin : m_newTargetPos;
    const engine::Size tile = battleTileSize();
    const float dir = getDirectionPhasor();
    const float r = static_cast<float>(BF_rand()) / 32767.0f;
    // The random part spans half a tile either way and the start is set back another half: for a
    // target at 500, tile width 100 and direction 1, x falls between 400 and 500. From 450 the
    // weapon lands at 490, hops to 530 and sweeps to 730.
    const Point p(start.x + (r * 2 - 1) * 0.5f * tile.width - dir * 0.5f * tile.width, 5 * tile.height);
    weapon->setPosition(p);
    weapon->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kDropTime, Point(p.x + dir * 0.4f * tile.width, start.y)),
         engine::JumpBy::create(kDropTime, Point(dir * 0.4f * tile.width, 0), 0.3f * tile.width, 1),
         engine::EaseSineOut::create(engine::MoveBy::create(kSweepTime, Point(dir * 2 * tile.width, 0))),
         engine::Place::create(Point(p.x, kPutAwayY))}));
}
