/*
 * Fills time in a chain of actions: progress updates have no effect, and the reverse is a new
 * delay of equal length.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

Object* DelayTime::copyWithZone(CopyZone* zone) {
    CopyZone local;
    DelayTime* copy = copyTargetFromZone<DelayTime>(zone, local);
    IntervalAction::copyWithZone(&local);
    // No fields are added by this class, so nothing follows the base copy.
    return copy;
}

void DelayTime::update(float) {}

FiniteTimeAction* DelayTime::reverse() {
    return DelayTime::create(m_fDuration);
}

} // namespace engine
