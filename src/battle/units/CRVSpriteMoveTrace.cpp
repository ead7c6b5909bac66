/*
 * Steers a homing flight. The first setMoveSpeed of a moving flight takes the launch heading and
 * randomises the speed; after that, tracking turns the heading and rebuilds the velocity before
 * the base class's update runs. checkDestn records the arrival, which isOutOfDistance then
 * reports. m_speed stays unturned and unboosted, so boost and heading are applied afresh every
 * frame and do not pile up.
 */
#include "src/battle/units/CRVSpriteMoveTrace.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using engine::Point;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

Point rotated(const Point& v, float degrees) {
    const float a = degrees * kRadiansPerDegree;
    const float c = std::cos(a), s = std::sin(a);
    return Point(v.x * c - v.y * s, v.x * s + v.y * c);
}

// 1 + a spread of up to s either way, from one draw.
float spread(float s) {
    return 1.0f + (2.0f * static_cast<float>(BF_rand()) / 32767.0f - 1.0f) * s;
}

} // namespace

void CRVSpriteMoveTrace::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteMoveVector::setConfig(item);
    if (!item) return;
    const lua_CRVSpriteAI* unit = getUnit();
    const int level = unit ? unit->getLevel() : 1;
    m_fTurnRate = item->getFloat("fRotateSpeed", level, 0);
    m_fAcceleration = item->getFloat("fAccelerated", level, 0);
    m_fEasePower = item->getFloat("fEaseRate", level, 0);
    m_fSpeedLimit = item->getFloat("fSpeedLimit", level, 20);
    m_fTurnLimit = item->getFloat("fRotateSpeedLimit", level, 180);
}

void CRVSpriteMoveTrace::reset() {
    CRVSpriteMoveVector::reset();
    m_fHeading = 0;
    m_fBoost = 0;
    m_fEaseTime = 0;
    m_bStarted = false;
    m_bFinished = false;
}

// The first speed of a flight starts it along the host's rotation, with
// both components spread by "fSpeedFloat" (x drawn first).
void CRVSpriteMoveTrace::setMoveSpeed(const Point& speed) {
    CRVSpriteMoveVector::setMoveSpeed(speed);
    if (m_nMoveStatus == 0 || m_bStarted || !m_pHost) return;
    m_bStarted = true;
    m_fBoost = 0;
    m_fEaseTime = 0;
    const lua_CRVSpriteAI* unit = getUnit();
    const int direction = unit ? unit->CRVDataSprite::getAttackDirection() : 1;
    const float rotation = m_pHost->getRotation();
    // A rotation of 30 gives a heading of -30 for direction 1 and of 150 otherwise.
    m_fHeading = direction == 1 ? -rotation : 180 - rotation;
    const float s = m_pConfigItem ? m_pConfigItem->getFloat("fSpeedFloat", 0) : 0;
    // Both draws are made even when the spread is 0, so the item's setting does not shift the
    // random sequence.
    m_speed.x *= spread(s);
    m_speed.y *= spread(s);
    m_velocity = rotated(m_speed, m_fHeading);
}

void CRVSpriteMoveTrace::updateByVector(float dt) {
    tracking(dt);
    CRVSpriteMoveVector::updateByVector(dt);
}

void CRVSpriteMoveTrace::tracking(float dt) {
    if (!m_pHost) return;
    m_nMoveDirection = 1;
    const Point to = getDestnPositionInMap();
    const Point d = to - getPositionInMap(m_pHost);
    const float a = std::atan2(m_velocity.cross(d), m_velocity.dot(d));
    const float deg = a * kDegreesPerRadian;
    const float t = dt * getRealMoveSpeedRate();
    m_fEaseTime += t;
    // With an ease power of 0 the boost grows evenly; with a positive one it grows slowly until
    // the ease time reaches 1. The boost also scales the turn below, so without acceleration the
    // heading stays as launched.
    m_fBoost += t * m_fAcceleration * std::pow(std::min(m_fEaseTime, 1.0f), m_fEasePower);
    const float g = std::min(d.length() / tileSize().width, 1.0f);
    const float r = std::min(t * m_fTurnRate * (2 - g) * m_fBoost, m_fTurnLimit);
    // The turn shrinks near the wanted angle so as not to overshoot: with r = 10 and 4 degrees
    // left it turns 4, and with r = 1 and 1.5 degrees left it turns 0.5.
    m_fHeading += r * std::min(std::fabs(deg) / std::max(r, 3.0f), 1.0f) * (a > 0 ? 1.0f : -1.0f);
    Point v = m_speed * (m_fBoost + 1);
    v.x = std::min(v.x, m_fSpeedLimit);
    v.y = std::min(v.y, m_fSpeedLimit);
    m_velocity = rotated(v, m_fHeading);
    m_pHost->setRotation(rotationForHeading(m_fHeading));
}

bool CRVSpriteMoveTrace::checkDestn() {
    const bool goOn = CRVSpriteMoveVector::checkDestn();
    if (hasJustArrived()) m_bFinished = true;
    return goOn;
}
