/*
 * Sets its target visible on every update, whatever the progress value, so repeated updates change
 * nothing more; without a target it does nothing, and its reverse is a new Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

Object* Show::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Show* copy = copyTargetFromZone<Show>(zone, local);
    InstantAction::copyWithZone(&local);
    return copy;
}

void Show::update(float) {
    if (m_pTarget) m_pTarget->setVisible(true);
}

FiniteTimeAction* Show::reverse() {
    return Hide::create();
}

} // namespace engine
