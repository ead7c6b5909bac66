/*
 * Applies an effect in one step and counts as done from the outset, even before step has run.
 */
#include "engine/actions/InstantAction.h"

namespace engine {

Object* InstantAction::copyWithZone(CopyZone* zone) {
    CopyZone local;
    copyTargetFromZone<InstantAction>(zone, local);
    FiniteTimeAction::copyWithZone(&local);
    return local.object;
}

bool InstantAction::isDone() const {
    return true;
}

void InstantAction::step(float) {
    update(1);
}

FiniteTimeAction* InstantAction::reverse() {
    // The copy belongs to this method, so it is autoreleased before being handed out.
    FiniteTimeAction* copy = copyAction<FiniteTimeAction>(this);
    if (copy) copy->autorelease();
    return copy;
}

} // namespace engine
