/*
 * Turns a jump by a delta into a jump to a fixed point: each start works out the delta afresh from
 * where the node stands, and the inherited update does the rest.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool JumpTo::initWithDuration(float duration, const Point& position, float height, unsigned jumps) {
    JumpBy::initWithDuration(duration, position, height, jumps);
    m_endPosition = position;
    return true;
}

Object* JumpTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    JumpTo* copy = copyTargetFromZone<JumpTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    // The end position is passed, not m_delta, which after a start is relative to that start.
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy;
}

void JumpTo::startWithTarget(Node* target) {
    // The base start must come first, as it records m_startPosition: from (10, 0) to (50, 0) the
    // delta is (40, 0).
    JumpBy::startWithTarget(target);
    m_delta = m_endPosition - m_startPosition;
}

FiniteTimeAction* JumpTo::reverse() {
    return JumpBy::create(m_fDuration, -m_delta, m_height, m_nJumps);
}

} // namespace engine
