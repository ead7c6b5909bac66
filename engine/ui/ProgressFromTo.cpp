/*
 * Turns an action's running time into calls of ProgressTimer::setPercentage, interpolating in a
 * straight line between two fixed ends.
 */
#include "engine/ui/ProgressFromTo.h"

#include "engine/ui/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration, fromPercent, toPercent);
    action->autorelease();
    return action;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    IntervalAction::initWithDuration(duration);
    m_fFrom = fromPercent;
    m_fTo = toPercent;
    return true;
}

Object* ProgressFromTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ProgressFromTo* copy = copyTargetFromZone<ProgressFromTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

FiniteTimeAction* ProgressFromTo::reverse() {
    return create(m_fDuration, m_fTo, m_fFrom);
}

// From 20 to 80, t = 0.25 gives 20 + 60 * 0.25 = 35. The cast gives null for any other kind of
// target, and the timer clamps results outside 0 to 100.
void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

} // namespace engine
