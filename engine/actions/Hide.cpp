/*
 * Switches the target's visibility off in a single step, with Show as its reverse.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Object* Hide::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Hide* copy = copyTargetFromZone<Hide>(zone, local);
    InstantAction::copyWithZone(&local);
    return copy;
}

// Progress is ignored, so any call hides the node; without a target nothing happens.
void Hide::update(float) {
    if (m_pTarget) m_pTarget->setVisible(false);
}

FiniteTimeAction* Hide::reverse() {
    return Show::create();
}

} // namespace engine
