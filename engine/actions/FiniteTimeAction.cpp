/*
 * Carries the duration through copies and supplies the default answer of null for reverse, which
 * callers have to check for.
 */
#include "engine/actions/FiniteTimeAction.h"

namespace engine {

Object* FiniteTimeAction::copyWithZone(CopyZone* zone) {
    CopyZone local;
    FiniteTimeAction* copy = copyTargetFromZone<FiniteTimeAction>(zone, local);
    Action::copyWithZone(&local);
    copy->m_fDuration = m_fDuration;
    return copy;
}

FiniteTimeAction* FiniteTimeAction::reverse() {
    return nullptr;
}

} // namespace engine
