/*
 * Interpolates a progress timer's percentage in a straight line, with the starting value read from
 * the timer each time the action starts.
 */
#include "engine/ui/ProgressTo.h"

#include "engine/ui/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration, percent);
    action->autorelease();
    return action;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    IntervalAction::initWithDuration(duration);
    m_fTo = percent;
    return true;
}

Object* ProgressTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ProgressTo* copy = copyTargetFromZone<ProgressTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read here and not in initWithDuration, so a copy or a second run sets out from what the
    // timer shows by then. Started at 30 towards 90, t = 0.5 gives 60.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) m_fFrom = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

} // namespace engine
