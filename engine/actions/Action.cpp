/*
 * Holds the target and tag that actions share; steps do nothing, stop clears the current target
 * only, and a copy takes over just the tag.
 */
#include "engine/actions/Action.h"

namespace engine {

Object* Action::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Action* copy = copyTargetFromZone<Action>(zone, local);
    copy->m_nTag = m_nTag;
    return copy;
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    m_pOriginalTarget = target;
    m_pTarget = target;
}

void Action::stop() {
    m_pTarget = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

} // namespace engine
