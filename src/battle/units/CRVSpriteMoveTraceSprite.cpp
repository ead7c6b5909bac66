/*
 * Steers one mover from destination to destination: the first goes to the vector base at once,
 * later ones wait in a queue, and checkDestn() takes the next when the current one is reached.
 * While the destination is a unit, position queries refresh the last seen point, and a query that
 * finds the unit gone, dead or reused turns that point into a fixed map destination. The arrival
 * threshold depends on the same two states, waiting destinations and following.
 */
#include "src/battle/units/CRVSpriteMoveTraceSprite.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;

void CRVSpriteMoveTraceSprite::reset() {
    CRVSpriteMoveTrace::reset();
    m_queue.clear();
    m_bFollowUnit = false;
    m_lFollowedID = 0;
}

void CRVSpriteMoveTraceSprite::setMoveDestn(engine::Node* node, const Point* point, SpeedSource, int) {
    if (!node) return;
    const Point at = point ? *point : Point();
    if (!m_destnNode.get()) {
        replaceMoveDestn(node, at);
        return;
    }
    ENGINE_ASSERT(m_queue.size() < kMaxQueued, "setMoveDestn ! too many destinations");
    if (m_queue.size() < kMaxQueued) m_queue.push_back({engine::WeakRef<engine::Node>(node), at});
}

void CRVSpriteMoveTraceSprite::replaceMoveDestn(engine::Node* node, const Point& point) {
    CRVSpriteMoveVector::setMoveDestn(node, &point, m_speedSource, m_nMoveStatus);
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node);
    m_bFollowUnit = unit != nullptr;
    m_lFollowedID = unit ? unit->getUnitID() : 0;
    if (unit) m_lastSeen = CRVSpriteMoveVector::getDestnPositionInMap();
}

bool CRVSpriteMoveTraceSprite::checkDestn() {
    if (m_bFollowUnit && !m_destnNode.get()) stopFollowing(m_lastSeen);
    if (m_queue.empty()) return CRVSpriteMoveTrace::checkDestn();
    // With destinations waiting, the plain vector check is used instead of the trace's own, so
    // reaching a middle stop does not run the trace's handling of an arrival.
    const bool goOn = CRVSpriteMoveVector::checkDestn();
    if (!hasJustArrived()) return goOn;
    Destination next = m_queue.front();
    m_queue.pop_front();
    ENGINE_ASSERT(next.node.get() != nullptr, "the destn node is null");
    replaceMoveDestn(next.node.get(), next.point);
    return true;
}

void CRVSpriteMoveTraceSprite::stopFollowing(const Point& mapPoint) {
    m_bFollowUnit = false;
    m_lFollowedID = 0;
    // Calls the base directly: this class's setMoveDestn() would queue the point behind the
    // destination still held.
    CRVSpriteMoveVector::setMoveDestn(CRVTMXTiledMap::share(), &mapPoint, m_speedSource, m_nMoveStatus);
}

// A followed unit that died, or went back to the pool and came out again
// as another unit, is left where it was last seen.
Point CRVSpriteMoveTraceSprite::getDestnPositionInMap() {
    if (!m_bFollowUnit) return CRVSpriteMoveVector::getDestnPositionInMap();
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(m_destnNode.get());
    if (!unit || unit->getUnitID() != m_lFollowedID) {
        stopFollowing(m_lastSeen);
        return CRVSpriteMoveVector::getDestnPositionInMap();
    }
    const Point at = CRVSpriteMoveVector::getDestnPositionInMap();
    m_lastSeen = at;
    if (unit->getHP() <= 0) stopFollowing(at);
    return at;
}

bool CRVSpriteMoveTraceSprite::checkIsArrive(float distance) {
    float threshold = mapArrivalThreshold();
    // With a map threshold of 5, a middle stop counts as reached at 15, while a followed last
    // target needs 5.
    if (!m_queue.empty())
        threshold *= 3;
    else if (!m_bFollowUnit)
        threshold = m_fSpeedLimit * 0.017f * tileSize().width;
    return distance <= threshold;
}
