/*
 * Takes a node out of its parent as an action, so a removal can stand in a sequence.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->init(cleanup);
    action->autorelease();
    return action;
}

bool RemoveSelf::init(bool cleanup) {
    m_bCleanup = cleanup;
    return true;
}

Object* RemoveSelf::copyWithZone(CopyZone* zone) {
    CopyZone local;
    RemoveSelf* copy = copyTargetFromZone<RemoveSelf>(zone, local);
    InstantAction::copyWithZone(&local);
    copy->init(m_bCleanup);
    return copy;
}

// The removal is the last thing done here, since cleanup stops the target's actions, which may
// include this one.
void RemoveSelf::update(float) {
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bCleanup);
}

} // namespace engine
