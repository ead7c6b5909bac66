/*
 * Turns a node by a fixed angle from the rotation it has at the start. The sum is not brought into
 * a single turn, so 350 plus 90 ends at 440 and an angle of 720 makes two full turns.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    action->initWithDuration(duration, deltaAngle);
    action->autorelease();
    return action;
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    IntervalAction::initWithDuration(duration);
    m_fAngle = deltaAngle;
    return true;
}

Object* RotateBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    RotateBy* copy = copyTargetFromZone<RotateBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fAngle);
    return copy;
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartAngle = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_pTarget) m_pTarget->setRotation(m_fStartAngle + m_fAngle * t);
}

// Played after this action, the negated angle brings the target back to its start.
FiniteTimeAction* RotateBy::reverse() {
    return RotateBy::create(m_fDuration, -m_fAngle);
}

} // namespace engine
