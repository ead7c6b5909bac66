/*
 * Inverts a node's visible flag on each update. The result depends on the current flag, so a
 * second update undoes the first, and the reverse is simply another toggle.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create() {
    auto* action = new ToggleVisibility();
    action->autorelease();
    return action;
}

Object* ToggleVisibility::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ToggleVisibility* copy = copyTargetFromZone<ToggleVisibility>(zone, local);
    InstantAction::copyWithZone(&local);
    return copy;
}

void ToggleVisibility::update(float) {
    if (m_pTarget) m_pTarget->setVisible(!m_pTarget->isVisible());
}

FiniteTimeAction* ToggleVisibility::reverse() {
    return ToggleVisibility::create();
}

} // namespace engine
