/*
 * Moves a node along a curve given in absolute positions by turning it into a relative one at each
 * start. The absolute curve stays untouched in m_toConfig, while the inherited m_config receives
 * the relative version that BezierBy::update plays.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    IntervalAction::initWithDuration(duration);
    m_toConfig = config;
    return true;
}

Object* BezierTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    BezierTo* copy = copyTargetFromZone<BezierTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    // Hands over the absolute curve, so the copy works out its own relative curve when it starts.
    copy->initWithDuration(m_fDuration, m_toConfig);
    return copy;
}

void BezierTo::startWithTarget(Node* target) {
    // Must come first: it records m_startPosition, which the subtractions below use. From a start
    // at (100,50), an absolute end of (130,50) becomes (30,0).
    BezierBy::startWithTarget(target);
    m_config.controlPoint1 = m_toConfig.controlPoint1 - m_startPosition;
    m_config.controlPoint2 = m_toConfig.controlPoint2 - m_startPosition;
    m_config.endPosition = m_toConfig.endPosition - m_startPosition;
}

FiniteTimeAction* BezierTo::reverse() {
    return BezierBy::create(m_fDuration, reversed(m_config));
}

} // namespace engine
