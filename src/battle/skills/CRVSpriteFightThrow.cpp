/*
 * Flies a thrown weapon along a Bezier curve and lets it hit on the way. The tree calls onThrowing
 * to choose the landing point and start the flight, then asks enableFight whether a target has
 * come into view. updatePosition meanwhile turns the weapon along its path, and onThrowFinish runs
 * when the curve is flown to its end. m_bThrowing links these steps: it blocks a second start and
 * is lowered by onThrowFinish or reset.
 */
#include "src/battle/skills/CRVSpriteFightThrow.h"

#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/FlightGatedTree.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using BehaviorTree::BehaviorTreeNode;
using engine::Point;

namespace {

constexpr float kDegrees = 57.29577951f;
constexpr float kHalfPi = 1.570796f;
constexpr float kPi = 3.14159265f;

float tileWidth() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width : 0;
}

// Turns the offset from the centre and adds the centre back: (1, 0) about the origin by a quarter
// turn becomes (0, 1).
Point rotateAbout(const Point& p, const Point& centre, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float x = p.x - centre.x;
    const float y = p.y - centre.y;
    return Point(centre.x + x * c - y * s, centre.y + x * s + y * c);
}

} // namespace

void CRVSpriteFightThrow::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fVelocity = item->getFloat("fVelocity", 1, 0);
    m_bWaitThrowEnd = item->getBool("bWaitThrowEnd", 1, false);
    m_fPosFloat = item->getFloat("fPosFloat", 1, -1);
    m_nRandTarget = item->getInt("nRandTarget", 1, 0);
    m_fMinThrowTime = item->getFloat("fMinThrowTime", 1, 0.2f);
    m_fControlX1 = item->getFloat("fControlX_1", 1, 0.3f);
    m_fControlX2 = item->getFloat("fControlX_2", 1, 0.3f);
    m_fActionRate = item->getFloat("fActionRate", 1, 0.9f);
}

void CRVSpriteFightThrow::reset() {
    CRVSpriteFightHeavy::reset();
    m_bThrowing = false;
    // Without this a reused weapon would fly to its previous given point instead of choosing a new
    // one.
    m_bTargetGiven = false;
    m_bTargetInAir = false;
}

// Start the flight, wait for a target on the way, then the plain attack.
BehaviorTreeNode* CRVSpriteFightThrow::initBehaviorTree() {
    return buildFlightGatedTree(
        this, [](CRVSpriteFightAI* a) { static_cast<CRVSpriteFightThrow*>(a)->onThrowing(); },
        [](CRVSpriteFightAI* a) { return static_cast<CRVSpriteFightThrow*>(a)->enableFight(); });
}

void CRVSpriteFightThrow::setTargetPosition(const Point& point) {
    m_targetPosition = point;
    m_bTargetGiven = true;
}

float CRVSpriteFightThrow::landingJitter() {
    const float f = m_fPosFloat;
    // A negative setting gives 11 values from -0.3 to 0.3 in steps of 0.06; a draw of 5 is the
    // middle, 0.
    if (f < 0) return static_cast<float>(BF_rand() % 11) * 0.06f - 0.3f;
    if (f > 0.1f) {
        // The range -f to f is cut into steps of a tenth of f. With f = 0.5 the step is 0.05, and
        // a draw of 13 gives 0.65 - 0.5 = 0.15.
        const float step = f / 10;
        return static_cast<float>(BF_rand() % (static_cast<int>(2 * f / step) + 1)) * step - f;
    }
    return 0;
}

Point CRVSpriteFightThrow::calculateTargetPosition() {
    lua_CRVSpriteAI* unit = host();
    const float w = tileWidth();
    if (m_bTargetGiven || !unit) return m_targetPosition;
    lua_CRVSpriteAI* owner = unit->getHost();
    CRVSpriteTargetList* destinations = unit->getMoveDestnSprite();
    lua_CRVSpriteAI* target = nullptr;
    // The count is checked first because the random pick divides by it; the unsigned cast keeps
    // the index from going negative.
    if (destinations && destinations->count() > 0)
        target = m_nRandTarget != 0
                     ? destinations->get(static_cast<unsigned>(BF_rand()) % destinations->count())
                     : destinations->get(0);
    Point landing;
    if (target) {
        landing = target->getCollisionPos(0, Point(0.5f, 0.5f), true);
        // In the air means more than a twentieth of a tile width above the ground, 5 pixels for a
        // tile of 100. onThrowFinish reads this later to decide on a miss.
        m_bTargetInAir = target->getPositionY() - target->getGroundHeight() > 0.05f * w;
    } else {
        landing = m_newTargetPos;
        // A stored point of (0, 0) counts as unset, and the landing then lies ahead of the owner
        // by its confront distance in tiles.
        if (landing.x == 0 && landing.y == 0 && owner) {
            landing = owner->getCollisionPos(0, Point(0.5f, 0.5f), true);
            landing.x += owner->transNumByAttackDir(owner->getConfrontDistance().y * w);
        }
    }
    float share = 1;
    if (owner) {
        // Short throws scatter less. With a confront distance of 5 and tiles of 100 the full
        // jitter applies from 400 pixels; a landing 100 pixels away takes a quarter, so a jitter
        // of 0.3 moves it 7.5 pixels. Without an owner or a positive reach the jitter applies in
        // full.
        const float reach = owner->getConfrontDistance().y * w * 0.8f;
        if (reach > 0) share = std::min(1.0f, std::fabs(landing.x - owner->getPositionX()) / reach);
    }
    landing.x += share * landingJitter() * w;
    return landing;
}

// Without a speed the flight takes its least time.
float CRVSpriteFightThrow::throwDuration(float dx) const {
    const float w = tileWidth();
    if (m_fVelocity <= 0 || w <= 0) return m_fMinThrowTime;
    // With tiles of 100 and a velocity of 10, 600 pixels take 0.6 s, while 100 pixels would take
    // 0.1 s and are raised to the default minimum of 0.2 s.
    return std::max(dx / w / m_fVelocity, m_fMinThrowTime);
}

void CRVSpriteFightThrow::onThrowing() {
    lua_CRVSpriteAI* unit = host();
    if (m_bThrowing || !unit) return;
    m_bThrowing = true;
    m_lastPosition = unit->getPosition();
    // The slope of the weapon's starting rotation sets the height of the arc. At 45 degrees, 300
    // pixels and a factor of 0.3, the first control point lies 90 pixels ahead and 90 up, before
    // the random shift. The absolute value keeps the arc bending upwards for either sign.
    const float k = std::tan(unit->degreesToRotateByAttackDir(unit->getRotation()) / kDegrees);
    const Point from = unit->getPosition();
    const Point to = calculateTargetPosition();
    const float w = tileWidth();
    const float dx = std::fabs(to.x - from.x);
    // One draw moves both control points back towards the thrower by 0 to 5 hundredths of a tile
    // width, so throws at the same target differ a little.
    const float r = static_cast<float>(BF_rand() % 6);
    engine::BezierConfig curve;
    curve.endPosition = to;
    curve.controlPoint1 = Point(from.x + unit->transNumByAttackDir(dx * m_fControlX1 - r * 0.01f * w),
                                from.y + dx * m_fControlX1 * std::fabs(k));
    const bool rising = to.y > from.y;
    curve.controlPoint2 = Point(to.x - unit->transNumByAttackDir(dx * m_fControlX2 + r * 0.01f * w),
                                (rising ? to.y : from.y) + dx * m_fControlX2 * std::fabs(k));
    if (rising) {
        float angle = std::atan2(to.y - from.y, to.x - from.x);
        // A throw to the left gives an angle past a quarter turn; taking off half a turn leaves
        // the tilt of the line, so 150 degrees becomes -30.
        if (angle > kHalfPi) angle -= kPi;
        curve.controlPoint2 = rotateAbout(curve.controlPoint2, to, angle);
    }
    unit->stopActionByTag(kThrowTag);
    engine::RefPtr<CRVSpriteFightThrow> keep(this);
    auto* flight =
        engine::EaseInOut::create(engine::BezierTo::create(throwDuration(dx), curve), m_fActionRate);
    // This callback runs when the curve is completed, not when enableFight stops the action. The
    // held reference keeps the module alive until then.
    auto* land = engine::CallFunc::create([keep] { keep->onThrowFinish(); });
    engine::Action* action = engine::Sequence::create({static_cast<engine::FiniteTimeAction*>(flight), land});
    action->setTag(kThrowTag);
    unit->runAction(action);
    unit->setVisible(true);
}

// The weapon turns along its flight.
void CRVSpriteFightThrow::updatePosition() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bThrowing || !unit) return;
    const Point now = unit->getPosition();
    // Without movement there is no direction: atan2(0, 0) would turn the weapon to angle 0. This
    // also keeps the last rotation after the flight has been stopped by a hit.
    if (now.x == m_lastPosition.x && now.y == m_lastPosition.y) return;
    m_fAngle = std::atan2(now.y - m_lastPosition.y, now.x - m_lastPosition.x) * kDegrees;
    m_lastPosition = now;
    unit->setRotation(unit->rotateToDegreesByAttackDir(m_fAngle));
}

bool CRVSpriteFightThrow::enableFight() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bThrowing || m_bWaitThrowEnd || !unit) return false;
    // The eye is refreshed before the result is read, and the target found becomes the main one
    // before the attack goes on. A weapon with a nonzero across value keeps flying after the
    // detection. While bWaitThrowEnd is set, the answer stays false.
    checkPreTargetFromEye();
    const bool detected = isDetectionPreTarget();
    if (detected) {
        preTargetToMainTarget();
        if (unit->getAcross() == 0) unit->stopActionByTag(kThrowTag);
    }
    return detected;
}

// A target high in the air is missed unless the weapon passes through;
// otherwise a weapon ends after its hit.
void CRVSpriteFightThrow::onThrowFinish() {
    m_bThrowing = false;
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // A miss ends the fight here and returns before the weapon is marked as out of distance.
    if (m_bTargetInAir && unit->getOrgAcross() == 0) {
        m_bFighting = false;
        return;
    }
    if (unit->getType() == 4)
        if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(unit)) weapon->setOutOfDistance(true);
}
