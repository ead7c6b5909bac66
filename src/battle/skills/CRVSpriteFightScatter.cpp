/*
 * Spreads one attack into a timed series of bullets. onRealFight works out the timing from the
 * configured values and raises m_bScattering; update then calls shoot whenever the interval has
 * passed, until the time or the count runs out. shoot creates a bullet, picks a ray, turns the
 * bullet to it and hands it to flyBullet. Times are compared on the inherited clock m_fClock, and
 * m_rayState carries the ray draws from shot to shot until reset clears it.
 */
#include "src/battle/skills/CRVSpriteFightScatter.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Spawn.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;

// A draw of 0 gives -1 and a draw of 32767 gives 1.
float CRVSpriteFightScatter::signedDraw() {
    return static_cast<float>(BF_rand()) / 32767.0f * 2 - 1;
}

void CRVSpriteFightScatter::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_nConfigShootTotal = item->getInt("nShootTotal", 1, 0);
    m_fConfigShootTime = item->getFloat("fShootTime", 1, 0);
    m_fConfigShootInterval = item->getFloat("fShootInterval", 1, 0);
    m_fWeaponScale = item->getFloat("fWeaponScale", 1, 1);
    m_fScatterAngle = item->getFloat("fScatterAngle", 1, 0);
    m_nRayNum = item->getInt("nRayNum", 1, 0);
    m_fUnregularRate = item->getFloat("fUnregularRate", 1, 0);
    m_vector = item->getPoint("ptVector", 1, Point());
    m_fScaleRate = item->getFloat("fScaleRate", 1, 0);
}

void CRVSpriteFightScatter::reset() {
    CRVSpriteFightHeavy::reset();
    m_nShootTotal = 0;
    m_fShootTime = 0;
    m_fShootInterval = 0;
    m_fBaseAngle = 0;
    m_fLastShotTime = 0;
    m_fStartTime = 0;
    m_nShotsFired = 0;
    m_bScattering = false;
    m_rayState[0] = m_rayState[1] = 0;
    m_aimPoint = Point();
}

// The section starts the shooting instead of hitting.
void CRVSpriteFightScatter::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    m_fStartTime = m_fClock;
    // Time and interval are divided by the same rate, so a faster attack fires the same number of
    // bullets in less time: at rate 2, 2 s and 0.25 s become 1 s and 0.125 s, still 8 shots. A
    // rate of zero or below counts as 1, which keeps the divisions valid.
    float rate = unit ? unit->getActionRate(m_nFightAction) : 1.0f;
    if (rate <= 0) rate = 1;
    m_fShootTime = m_fConfigShootTime / rate;
    m_fShootInterval = m_fConfigShootInterval / rate;
    m_nShootTotal = m_nConfigShootTotal;
    if (m_nShootTotal == 0 && m_fShootInterval > 0)
        m_nShootTotal = static_cast<int>(std::lround(m_fShootTime / m_fShootInterval));
    m_nShotsFired = 0;
    m_fBaseAngle = 0;
    m_bScattering = true;
    // The split happens once per section, before any bullet is filled from the bonus; a total of 0
    // leaves the bonus whole and avoids dividing by zero.
    if (m_nShootTotal > 0) m_fDamageBonus /= static_cast<float>(m_nShootTotal);
}

// Shooting ends with its time, or with its count when that is configured
// (or when there is no time to end it).
void CRVSpriteFightScatter::update(float dt) {
    CRVSpriteFightHeavy::update(dt);
    if (!m_bActive || !host() || !m_bScattering) return;
    const bool timeUp = m_fShootTime > 0 && m_fClock - m_fStartTime > m_fShootTime;
    // A total derived from time and interval does not stop the shooting while there is a time, so
    // jitter may make the real number of shots differ from it. With neither time nor count, 0 >= 0
    // ends the section before a shot.
    const bool countUp = (m_nConfigShootTotal != 0 || m_fShootTime <= 0) && m_nShotsFired >= m_nShootTotal;
    if (timeUp || countUp) {
        endScattering();
        return;
    }
    if (m_fClock - m_fLastShotTime > m_fShootInterval) shoot();
}

float CRVSpriteFightScatter::rayAngle(int ray) const {
    // Ray 2 lies on the base angle. With 60 degrees and 5 rays the step is 12, so the rays stand
    // at -24, -12, 0, 12 and 24 around it.
    const float step = m_fScatterAngle / static_cast<float>(getRayCount());
    return m_fBaseAngle - 2 * step + static_cast<float>(ray) * step;
}

void CRVSpriteFightScatter::shoot() {
    lua_CRVSpriteAI* bullet = createBullet();
    if (bullet) {
        bullet->setScaleX(bullet->getScaleX() * m_fWeaponScale);
        bullet->setScaleY(bullet->getScaleY() * m_fWeaponScale);
        // Zero marks a base angle not yet taken. Once set, it holds for the rest of the section,
        // so the fan keeps its direction if the host moves; a true angle of 0 is simply worked out
        // again.
        if (m_fBaseAngle == 0) m_fBaseAngle = getDegreesFromDstnToPos(m_aimPoint, getWeaponShootPosition());
        const int ray = RVBattleRandom::shared()->ResidueRand(m_rayState, getRayCount());
        const float angle = rayAngle(ray) + signedDraw() * m_fScatterAngle * m_fUnregularRate;
        bullet->setRotation(angle);
        flyBullet(bullet, angle);
    }
    // A shot counts even when no bullet could be created, so a section ended by its count still
    // finishes.
    scheduleNextShot();
    ++m_nShotsFired;
}

void CRVSpriteFightScatter::scheduleNextShot() {
    // The jitter goes into the recorded time, not the interval: with 0.2 s and a rate of 0.5 the
    // record shifts by up to 0.1 s, so the next gap is about 0.1 to 0.3 s.
    m_fLastShotTime = m_fClock + signedDraw() * m_fShootInterval * m_fUnregularRate;
}

// A bullet without speed stays where it is.
void CRVSpriteFightScatter::flyBullet(lua_CRVSpriteAI* bullet, float angle) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    lua_CRVSpriteAI* unit = host();
    const float speed = m_vector.x;
    if (!map || !unit || speed <= 0) return;
    const engine::Size tile = map->getTileSize();
    const float theta = unit->degreesToRotateByAttackDir(angle) / kDegrees;
    // The speed is in tiles per second: at 5, one tile takes 0.2 s. The relative move covers one
    // tile along the angle, with tile width and height scaling the axes separately, and is
    // repeated without end.
    const float step = 1 / speed;
    auto* move =
        engine::MoveBy::create(step, Point(tile.width * std::cos(theta), tile.height * std::sin(theta)));
    auto* flight = engine::Spawn::create(
        {static_cast<engine::FiniteTimeAction*>(move), extendBulletAction(bullet, step)});
    bullet->runAction(engine::RepeatForever::create(flight));
}

engine::FiniteTimeAction* CRVSpriteFightScatter::extendBulletAction(lua_CRVSpriteAI*, float duration) {
    return engine::ScaleBy::create(duration, 1 + m_fScaleRate);
}

lua_CRVSpriteAI* CRVSpriteFightScatter::createBullet() {
    CRVSpriteFightParam param;
    fillFightParam(m_pTargetList ? m_pTargetList->get(0) : nullptr, param);
    lua_CRVSpriteAI* bullet = createWeapon(getWeaponShootPosition(), param, "");
    if (!bullet) return nullptr;
    bullet->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(bullet);
    lua_CRVSpriteAI* unit = host();
    if (unit && unit->getRebel()) bullet->setRebel(true);
    return bullet;
}

float CRVSpriteFightScatter::getDegreesFromDstnToPos(const Point& from, const Point& to) const {
    lua_CRVSpriteAI* unit = host();
    // The vector runs from the second point to the first, so shoot passes the aim point first to
    // get the direction from the weapon to its aim.
    const float degrees = std::atan2(from.y - to.y, from.x - to.x) * kDegrees;
    return unit ? unit->rotateToDegreesByAttackDir(degrees) : degrees;
}
