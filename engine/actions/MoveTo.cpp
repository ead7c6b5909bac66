/*
 * Moves a node to a fixed point by working out a new delta at each start and leaving the updates
 * to the base class.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    IntervalAction::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

Object* MoveTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    MoveTo* copy = copyTargetFromZone<MoveTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy;
}

void MoveTo::startWithTarget(Node* target) {
    // The base start records m_startPosition, which the subtraction needs.
    MoveBy::startWithTarget(target);
    m_positionDelta = m_endPosition - m_startPosition;
}

// The result keeps the start position as it is at this call; a later start of this action does not
// change it.
FiniteTimeAction* MoveTo::reverse() {
    return MoveTo::create(m_fDuration, m_startPosition);
}

} // namespace engine
