/*
 * Throws a big stone ahead of the host and, after kBurstDelay, replaces its flight with a spread
 * of smaller throws. onRealFight() stores the fight record, the landing point and the stone; the
 * delayed createStone() reads all three. These members must therefore stay untouched between the
 * two calls, except by reset().
 */
#include "src/battle/skills/CRVSpriteFightCatapultWake.h"

#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightCatapultWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    m_sWeaponWake = item ? item->getString("sWeaponWake", levelOfHost(), "") : std::string();
}

void CRVSpriteFightCatapultWake::reset() {
    CRVSpriteFightAI::reset();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kTroopActionTag);
    // With the stone dropped, a createStone() that still came would throw nothing.
    m_bigStone = HeldUnit();
}

void CRVSpriteFightCatapultWake::interrupt() {
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kTroopActionTag);
}

// A stone of the wake's weapon from a point, thrown at another; null
// (logged) when the pool could not make one.
lua_CRVSpriteAI* CRVSpriteFightCatapultWake::throwStone(const Point& from, const Point& to) {
    lua_CRVSpriteAI* stone = createWeapon(from, m_fightParam, m_sWeaponWake);
    if (!launchWeapon(stone, host(), false)) return nullptr;
    throwWeaponAt(stone, to, "createStone");
    stone->setScaleX(-1);
    stone->setScaleY(1);
    return stone;
}

void CRVSpriteFightCatapultWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    fillFightParam(m_pTargetList ? m_pTargetList->get(0) : nullptr, m_fightParam);
    // Read again at each attack because the value depends on the host's level, which may have
    // changed since setConfig().
    m_sWeaponWake = getConfigItem() ? getConfigItem()->getString("sWeaponWake", levelOfHost(), "") : "";
    const float w = battleTileSize().width;
    // The landing point depends on the facing, not on the target: from x = 400 with 60-pixel
    // tiles, a phasor of -1 gives 220.
    m_stonePoint = Point(unit->getPositionX() + getDirectionPhasor() * 3 * w, -1);
    m_bigStone = HeldUnit::of(throwStone(getWeaponShootPosition(), Point(m_stonePoint.x, -1)));
    // The record outlives this frame; its target may not.
    m_fightParam.m_pTarget = nullptr;
    // The reference keeps the module alive until the delayed call has run.
    engine::RefPtr<CRVSpriteFightCatapultWake> keep(this);
    runAfter(unit, kBurstDelay, [keep] { keep->createStone(); });
}

void CRVSpriteFightCatapultWake::createStone() {
    lua_CRVSpriteAI* big = m_bigStone.get();
    // Let go before the check, so one big stone can burst only once.
    m_bigStone = HeldUnit();
    if (!big) {
        ENGINE_ASSERT(false, "createStone ! the big stone is gone");
        return;
    }
    big->addPlugin(big, nullptr, big, "Catapult_WeaponSmoke");
    const float w = battleTileSize().width;
    const Point from = big->getPosition();
    m_fightParam.m_pAttacker = host();
    for (int i = 0; i < kStones; ++i) {
        const int r = BF_rand() % 100;
        // r runs from 0 to 99, which spreads the stones from -1 to +0.98 tile around the landing
        // point; r = 75 lands half a tile to its right.
        throwStone(from, Point(m_stonePoint.x + (static_cast<float>(r) / 50 - 1) * w, 0));
    }
}
