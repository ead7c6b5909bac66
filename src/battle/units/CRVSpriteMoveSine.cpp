/*
 * Moves the host along x while its height follows a sine around a base height. setMoveSpeed may
 * fix the sign of the swing once per flight; updateByVector then advances the phase, places the
 * host and turns it along its path. Phase, base height and sign last from frame to frame until
 * reset clears them for the next flight.
 */
#include "src/battle/units/CRVSpriteMoveSine.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cfloat>
#include <cmath>

using engine::Point;

namespace {

constexpr float kTwoPi = 6.283185f;
constexpr float kDegreesPerRadian = 57.29578f;

} // namespace

void CRVSpriteMoveSine::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteMoveVector::setConfig(item);
    const lua_CRVSpriteAI* unit = getUnit();
    const int level = unit ? unit->getLevel() : 1;
    // Without an item the amplitude is 0, and the flight stays level at its base height.
    m_fAmplitude = item ? item->getFloat("fAmplitude", level, 0) : 0;
    m_bUpDownByTurns = item && item->getBool("bUpDownByTurns", level, false);
}

void CRVSpriteMoveSine::reset() {
    CRVSpriteMoveVector::reset();
    m_fAngle = 0;
    m_fBaseHeight = 0;
    m_nUpDownSign = 0;
    m_lastPosition = Point();
}

// Taking turns, a flight starting below its sortie height swings up first.
void CRVSpriteMoveSine::setMoveSpeed(const Point& speed) {
    CRVSpriteMoveVector::setMoveSpeed(speed);
    if (!m_bUpDownByTurns || m_nMoveStatus != 1 || std::fabs(speed.x) < FLT_EPSILON || m_nUpDownSign != 0)
        return;
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    m_nUpDownSign = unit->getSortiePos(nullptr).y < unit->getPositionY() + FLT_EPSILON ? 1 : -1;
}

void CRVSpriteMoveSine::updateByVector(float dt) {
    if (!m_pHost) return;
    // The height is taken before the swing moves the host; reading it afresh every frame would add
    // the swing to itself.
    if (std::fabs(m_fBaseHeight) < FLT_EPSILON) m_fBaseHeight = m_pHost->getPositionY();
    const float f = getRealMoveSpeedRate();
    const engine::Size tile = tileSize();
    const Point v = Point(static_cast<float>(m_nMoveDirection) * m_velocity.x, m_velocity.y) * f;
    const float x = m_pHost->getPositionX() + v.x * dt * tile.width;
    // A draw of 0 gives -0.1 and one of 32767 gives +0.1, added to the phase speed.
    float w = v.y + (2.0f * static_cast<float>(BF_rand()) / 32767.0f - 1.0f) * 0.1f;
    if (m_bUpDownByTurns) w *= static_cast<float>(m_nUpDownSign);
    m_fAngle += w * dt;
    if (m_fAngle > kTwoPi) m_fAngle -= kTwoPi;
    if (m_fAngle < -kTwoPi) m_fAngle += kTwoPi;
    const Point next(x, m_fBaseHeight + m_fAmplitude * tile.height * std::sin(m_fAngle));
    m_pHost->setPosition(next);
    const Point path = next - m_lastPosition;
    m_pHost->setRotation(rotationForHeading(std::atan2(path.y, path.x) * kDegreesPerRadian));
    m_lastPosition = next;
}
