/*
 * Moves a node in a straight line by a delta, from the position recorded at the start. Each update
 * sets an absolute position, so rounding does not build up over the steps, and a position set by
 * other code in between is overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    IntervalAction::initWithDuration(duration);
    m_positionDelta = delta;
    return true;
}

Object* MoveBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    MoveBy* copy = copyTargetFromZone<MoveBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    // Only the settings go to the copy; its start position is taken when it is started.
    copy->initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_pTarget) m_pTarget->setPosition(m_startPosition + m_positionDelta * t);
}

FiniteTimeAction* MoveBy::reverse() {
    return MoveBy::create(m_fDuration, -m_positionDelta);
}

} // namespace engine
