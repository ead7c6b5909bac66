/*
 * Changes a node's scale on each axis in a straight line from the values read at the start.
 * Updates set absolute scales from the recorded start and delta, so a subclass can change the
 * meaning by replacing the deltas after the base start.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float duration, float scale) {
    return initWithDuration(duration, scale, scale);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    IntervalAction::initWithDuration(duration);
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return true;
}

Object* ScaleTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ScaleTo* copy = copyTargetFromZone<ScaleTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    // The copy gets the end scales only, and reads its own start scales when started.
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    // From 2 to 0.5 the delta is -1.5, so t = 0.5 gives 1.25.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void ScaleTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

} // namespace engine
