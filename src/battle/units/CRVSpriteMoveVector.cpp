/*
 * Moves the host node each frame by a speed given in tiles, either freely or towards a
 * destination. update calls checkDestn, which handles arrival or adjusts direction and speed, and
 * then updateByVector, which applies the step. m_nMoveStatus is the switch: only a positive value
 * moves the unit. m_speed keeps the ordered speed and m_velocity the one in use, while
 * m_nMoveDirection supplies the horizontal direction separately from the facing in m_nDirection.
 */
#include "src/battle/units/CRVSpriteMoveVector.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using engine::Point;

CRVSpriteMoveVector::CRVSpriteMoveVector() = default;

engine::Size CRVSpriteMoveVector::tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as one unit, so tile distances still work and divisions by the
    // width stay defined.
    return map ? map->getTileSize() : engine::Size(1, 1);
}

namespace {

// Where the host's attack module last spawned a weapon; false without an
// attack module.
bool weaponPositionOf(lua_CRVSpriteAI* unit, Point& out) {
    CRVSpriteFightModule* fight = unit->getFightModule();
    if (!fight) return false;
    out = fight->getWeaponPosition();
    return true;
}

} // namespace

float CRVSpriteMoveVector::mapArrivalThreshold() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileStep() : 0.1f;
}

// Without an item the earlier speeds are kept, but the distance limit and the move direction are
// still set again.
void CRVSpriteMoveVector::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteModule::setConfig(item);
    const lua_CRVSpriteAI* unit = getUnit();
    const int level = unit ? unit->getLevel() : 1;
    if (item) {
        m_walkVector = item->getPoint("ptVector", level, Point());
        m_runVector = item->getPoint("ptRunVector", level, Point());
        m_bUseAttackDistance = item->getBool("bEnableDistance", level, false);
    }
    m_fDistanceLimit = 8;
    m_nMoveDirection = m_nDirection;
}

void CRVSpriteMoveVector::reset() {
    CRVSpriteModule::reset();
    m_bEnableMove = true;
    m_bMeasureFromBody = false;
}

void CRVSpriteMoveVector::setDirection(int direction) {
    CRVSpriteModule::setDirection(direction);
    m_nMoveDirection = direction;
}

void CRVSpriteMoveVector::go() {
    m_nMoveStatus = 1;
    setMoveSpeed(m_walkVector);
}

void CRVSpriteMoveVector::runs() {
    m_nMoveStatus = 1;
    setMoveSpeed(m_runVector);
}

void CRVSpriteMoveVector::stop() {
    m_nMoveStatus = 0;
    setMoveSpeed(Point());
}

// Drops the destination and its notice along with the speed. An m_pArrivalHandler stored earlier
// is not cleared here.
void CRVSpriteMoveVector::stopMoveDestnAndSpeed() {
    stop();
    setMoveDestn(nullptr, nullptr, nullptr, 0);
}

void CRVSpriteMoveVector::setMoveSpeed(const Point& speed) {
    m_speed = speed;
    m_velocity = speed;
}

// The point is in the node's own space, and a null point means the node's origin. Passing no node
// also removes the arrival notice, so a notice has to be set after the destination.
void CRVSpriteMoveVector::setMoveDestn(engine::Node* node, const Point* point, SpeedSource source,
                                       int status) {
    m_destnNode.reset(node);
    m_destnPoint = point ? *point : Point();
    m_speedSource = std::move(source);
    m_nMoveStatus = status;
    if (!node) setMoveArriveNotice(nullptr, nullptr);
}

void CRVSpriteMoveVector::setMoveArriveNotice(engine::Object* target, ArriveNotice notice) {
    m_noticeTarget.reset(target);
    m_pNotice = target ? notice : nullptr;
}

float CRVSpriteMoveVector::getRealMoveSpeedRate() const {
    const lua_CRVSpriteAI* unit = getUnit();
    // The floor of 0.2 keeps a heavily slowed unit moving, so it can still reach its destination.
    return std::max(unit ? unit->getMoveSpeedFactor() : 1.0f, 0.2f);
}

Point CRVSpriteMoveVector::variableSpeedInEasePower(Point v, float a, float b) {
    // Full speed at distance b or beyond, and also when b is 0. With a = 2 and b = 4 the ratio is
    // 0.5 and x is scaled by about 0.44.
    const float ratio = b != 0 ? std::min(std::fabs(a) / b, 1.0f) : 1.0f;
    v.x *= std::pow(ratio, 1.2f);
    return v;
}

// An ellipse of semi-axis B: with B = 0 (no speed and no range) the speed
// is already 0 and stays so.
Point CRVSpriteMoveVector::variableSpeedInEllipse(Point v, float a, float b) {
    const float big = std::max(b, v.x);
    if (big <= 0) return v;
    // t runs from -1 at the goal, where the speed is 0, to 0 at distance big, where it is full.
    // With b = 4, v.x = 2 and a = 1, t is -0.75 and x becomes about 1.32.
    const float t = (std::min(std::fabs(a), big) - big) / big;
    v.x *= std::sqrt(std::max(1 - t * t, 0.0f));
    return v;
}

Point CRVSpriteMoveVector::getPositionInMap(engine::Node* node) {
    if (!node) return Point();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Node* parent = node->getParent();
    // These positions are returned as they are; only a node under some other parent needs the way
    // through world space.
    if (!map || !parent || parent == map) return node->getPosition();
    return map->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

Point CRVSpriteMoveVector::getDestnPositionInMap() {
    engine::Node* node = m_destnNode.get();
    // Converted anew on each call, so a destination tied to a moving node is followed.
    const Point world = node ? node->convertToWorldSpace(m_destnPoint) : m_destnPoint;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return world;
    if (node == map) return m_destnPoint;
    return map->convertToNodeSpace(world);
}

float CRVSpriteMoveVector::getDistanceToDestn(const Point& to, bool fromBody, int& direction) {
    Point from = getPositionInMap(m_pHost);
    if (fromBody) {
        if (lua_CRVSpriteAI* unit = getUnit()) {
            const engine::Rect box = unit->getCollisionAABB(0);
            from = Point(box.getMidX(), box.getMidY());
        }
    }
    // An equal x counts as left.
    direction = to.x > from.x ? 1 : -1;
    return checkDistanceToDestn(from, to);
}

float CRVSpriteMoveVector::checkDistanceToDestn(const Point& from, const Point& to) {
    return from.distance(to);
}

bool CRVSpriteMoveVector::checkIsArrive(float distance) {
    return distance <= mapArrivalThreshold();
}

bool CRVSpriteMoveVector::isOutOfDistance() {
    lua_CRVSpriteAI* unit = getUnit();
    Point weapon;
    if (!unit || !weaponPositionOf(unit, weapon)) return false;
    const Point from = m_pHost->getPosition();
    // Measured from a point 0.3 tiles in front of the last weapon position. Without the attack
    // distance option the default limit is 8 tiles, or 400 with tiles 50 wide.
    const Point to = weapon + Point(0.3f * tileSize().width * static_cast<float>(m_nDirection), 0);
    const float limit = m_bUseAttackDistance ? static_cast<float>(unit->getMaxAttackDistance())
                                             : m_fDistanceLimit * tileSize().width;
    return from.distance(to) > limit;
}

void CRVSpriteMoveVector::update(float dt) {
    CRVSpriteModule::update(dt);
    if (m_nMoveStatus == -1) {
        ENGINE_ASSERT(false, "something wrong in set move status");
        return;
    }
    if (!m_bActive || !m_bEnableMove || m_nMoveStatus <= 0) return;
    // Arrival notices and handlers run inside checkDestn and may release this module; the
    // reference keeps it alive for the rest of the frame.
    engine::RefPtr<CRVSpriteMoveVector> keep(this);
    if (checkDestn()) updateByVector(dt);
}

bool CRVSpriteMoveVector::checkDestn() {
    m_bJustArrived = false;
    // Both values null means no destination was set, so the unit moves on freely. An address
    // without a live node means the node has been destroyed, which is handled next.
    if (!m_destnNode.get() && !m_destnNode.address()) {
        variableSpeed(-1);
        return true;
    }
    if (!m_destnNode.get()) { // the destination node is gone: nowhere to go
        stopMoveDestnAndSpeed();
        return false;
    }
    const Point to = getDestnPositionInMap();
    int direction = 1;
    const float d = getDistanceToDestn(to, m_bMeasureFromBody, direction);
    // On arrival no step is taken in this frame, and the host is not snapped to the exact point.
    if (checkIsArrive(d)) {
        arriveDestn();
        return false;
    }
    m_nMoveDirection = direction;
    variableSpeed(d);
    return true;
}

void CRVSpriteMoveVector::arriveDestn() {
    m_bJustArrived = true;
    engine::Object* target = m_noticeTarget.get();
    // The notice runs before the destination is cleared, so a destination set inside it is lost.
    // The handler runs afterwards and may start a new move.
    ArriveNotice notice = m_pNotice;
    if (target && notice) (target->*notice)();
    setMoveDestn(nullptr, nullptr, nullptr, 0);
    if (ArrivalHandler handler = m_pArrivalHandler) {
        // Cleared before the call, so the handler can install a successor without having it wiped.
        m_pArrivalHandler = nullptr;
        (this->*handler)();
    }
}

void CRVSpriteMoveVector::variableSpeed(float) {
    if (!m_speedSource) return;
    // Adds the source's speed along the facing direction to the own speed along the move
    // direction. Facing 1 with source 2, own speed 1 and move direction -1 gives 2 - 1 = 1, so the
    // unit still moves right. The sign goes into the direction and the size into m_velocity;
    // m_speed stays unchanged, so the sum does not build up.
    const float x = static_cast<float>(m_nDirection) * m_speedSource().x +
                    m_speed.x * static_cast<float>(m_nMoveDirection);
    m_nMoveDirection = x > 0 ? 1 : -1;
    m_velocity.x = std::fabs(x);
}

void CRVSpriteMoveVector::updateByVector(float dt) {
    if (!m_pHost) return;
    const float f = getRealMoveSpeedRate();
    const engine::Size tile = tileSize();
    // Speed 2, rate 1, dt 0.05 and tiles 50 wide give a step of 5. The vertical part carries its
    // own sign and ignores the move direction.
    const Point step(static_cast<float>(m_nMoveDirection) * m_velocity.x * f * dt * tile.width,
                     m_velocity.y * f * dt * tile.height);
    m_pHost->setPosition(m_pHost->getPosition() + step);
}

float CRVSpriteMoveVector::rotationForHeading(float degrees) const {
    const lua_CRVSpriteAI* unit = getUnit();
    return unit ? unit->degreesToRotateByAttackDir(degrees) : -degrees;
}
