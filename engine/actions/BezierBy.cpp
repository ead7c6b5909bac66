/*
 * Moves a node along a cubic curve measured from where the node stood when the action started.
 * startWithTarget records that position, and update adds the curve offset for progress t to it, so
 * no error builds up from frame to frame. The control points stay relative throughout, which lets
 * reverse build the way back from the configuration alone.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace engine {

// The four weights add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The result is a at t =
// 0 and d at t = 1. t is not clamped, so values outside 0..1 continue the curve past its ends.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    IntervalAction::initWithDuration(duration);
    m_config = config;
    return true;
}

Object* BezierBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    BezierBy* copy = copyTargetFromZone<BezierBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_config);
    return copy;
}

void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void BezierBy::update(float t) {
    if (!m_pTarget) return;
    // The first curve point is 0 because the curve starts at the recorded position, which is added
    // below.
    float x = bezierAt(0, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x, t);
    float y = bezierAt(0, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y, t);
    m_pTarget->setPosition(m_startPosition.x + x, m_startPosition.y + y);
}

// Shifts the curve so that its old end becomes the origin, and swaps the control points. With end
// (10,0) and controls (2,5) and (8,5), the result is end (-10,0) and controls (-2,5) and (-8,5).
BezierConfig BezierBy::reversed(const BezierConfig& c) {
    BezierConfig r;
    r.endPosition = -c.endPosition;
    r.controlPoint1 = c.controlPoint2 - c.endPosition;
    r.controlPoint2 = c.controlPoint1 - c.endPosition;
    return r;
}

FiniteTimeAction* BezierBy::reverse() {
    return BezierBy::create(m_fDuration, reversed(m_config));
}

} // namespace engine
