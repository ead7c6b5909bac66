/*
 * Drops bullets along slanted paths onto a line ahead of the host. For each shot, shoot takes a
 * bullet from createBullet, draws a slot using m_rayState, gets the landing spot from impactPoint
 * and the starting x from edgeBehind, then aims, scales and launches the bullet. Scheduling the
 * next shot and counting this one do not depend on whether a bullet was made.
 */
#include "src/battle/skills/CRVSpriteFightMeteor.h"

#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;

void CRVSpriteFightMeteor::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightScatter::setConfig(item);
    // A null item leaves the values of the previous configuration in place.
    if (!item) return;
    m_fWeaponScaleFloat = item->getFloat("fWeaponScaleFloat", 1, 0);
    m_fRangeOffset = item->getFloat("fRangeOffset", 1, 0);
    m_fRange = item->getFloat("fRange", 1, 0);
    m_fAxisAngle = item->getFloat("fAxisAngle", 1, 0);
    m_fAngleFloat = item->getFloat("fAngleFloat", 1, 0);
}

lua_CRVSpriteAI* CRVSpriteFightMeteor::createBullet() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return nullptr;
    CRVSpriteFightParam param;
    fillFightParam(nullptr, param);
    lua_CRVSpriteAI* bullet = createWeapon(unit->getPosition(), param, "");
    if (!bullet) return nullptr;
    bullet->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(bullet);
    if (unit->getRebel()) bullet->setRebel(true);
    return bullet;
}

Point CRVSpriteFightMeteor::impactPoint(int ray, float share) const {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !map) return Point();
    // With an offset of 2, a range of 10 and 5 rays, ray 3 at share 0.5 lands 2 + 10 * 3.5 / 5 = 9
    // tiles ahead.
    const float along = m_fRangeOffset + m_fRange * (static_cast<float>(ray) + share) / getRayCount();
    const Point from = unit->getPosition();
    return Point(from.x + unit->transNumByAttackDir(along * map->getTileSize().width), from.y);
}

float CRVSpriteFightMeteor::edgeBehind() const {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Director* director = engine::Director::sharedDirector();
    const Point origin = director->getVisibleOrigin();
    const float x =
        unit && unit->getAttackDirection() == 1 ? origin.x : origin.x + director->getVisibleSize().width;
    // The conversion accounts for the map's own position and scale; without a map the screen's x
    // is returned.
    return map ? map->convertToNodeSpace(Point(x, origin.y)).x : x;
}

// The ray's slot with its jitter, the start on the edge behind on the
// axis through the impact point, the fall with its jitter.
void CRVSpriteFightMeteor::shoot() {
    lua_CRVSpriteAI* bullet = createBullet();
    lua_CRVSpriteAI* unit = host();
    if (bullet && unit) {
        const int ray = RVBattleRandom::shared()->ResidueRand(m_rayState, getRayCount());
        // At an irregularity of 0 the meteor is aimed at the middle of its slot.
        const Point impact = impactPoint(ray, 0.5f + signedDraw() * 0.5f * m_fUnregularRate);
        const float edge = edgeBehind();
        // At an axis angle of 45 degrees and an impact 400 from the edge, the start lies 400 above
        // the impact.
        const Point start(edge, impact.y + std::fabs(impact.x - edge) * std::tan(m_fAxisAngle / kDegrees));
        bullet->setPosition(start);
        // The jitter is added after the start is fixed, so it turns the path away from the
        // computed impact point.
        const float fall =
            std::atan2(impact.y - start.y, impact.x - start.x) * kDegrees + signedDraw() * m_fAngleFloat;
        const float angle = unit->rotateToDegreesByAttackDir(fall);
        const float scale = m_fWeaponScale + signedDraw() * m_fWeaponScaleFloat;
        // Multiplying keeps the scale the weapon was created with, including a mirrored sign.
        bullet->setScaleX(bullet->getScaleX() * scale);
        bullet->setScaleY(bullet->getScaleY() * scale);
        bullet->setRotation(angle);
        flyBullet(bullet, angle);
    }
    // This stays outside the check so that one failed creation does not break off the series.
    scheduleNextShot();
    ++m_nShotsFired;
}
