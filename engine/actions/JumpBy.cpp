/*
 * Moves a node along a delta while lifting it through a run of equal parabolas. A start records
 * the node's position, and each update works out the place from that record and the progress
 * alone, so the size of the steps does not change the path.
 */
#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, unsigned jumps) {
    IntervalAction::initWithDuration(duration);
    m_delta = delta;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

Object* JumpBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    JumpBy* copy = copyTargetFromZone<JumpBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_pTarget) return;
    // Each jump is the parabola 4 h f (1 - f) over its fraction f.
    float lift = 0;
    if (m_nJumps > 0) {
        // With 2 jumps and t = 0.75, f is 0.5 and the lift is the full height; at t = 1, f is 0,
        // so the move ends at start plus delta.
        float f = std::fmod(t * static_cast<float>(m_nJumps), 1.0f);
        lift = m_height * 4 * f * (1 - f);
    }
    m_pTarget->setPosition(m_startPosition.x + m_delta.x * t, m_startPosition.y + m_delta.y * t + lift);
}

FiniteTimeAction* JumpBy::reverse() {
    return JumpBy::create(m_fDuration, -m_delta, m_height, m_nJumps);
}

} // namespace engine
