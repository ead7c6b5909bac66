/*
 * Skews a node by an offset from wherever it stands when the action starts. startWithTarget
 * replaces SkewTo's own setup, and the inherited update then adds a share of the deltas to the
 * start angles.
 */
#include "engine/actions/SkewBy.h"

#include "engine/scene/Node.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    auto* action = new SkewBy();
    action->initWithDuration(duration, deltaSkewX, deltaSkewY);
    action->autorelease();
    return action;
}

Object* SkewBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    SkewBy* copy = copyTargetFromZone<SkewBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

void SkewBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartSkewX = target->getSkewX();
    m_fStartSkewY = target->getSkewY();
    // The delta is used as given, without SkewTo's shortest turn, so 400 degrees turns through all
    // 400.
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    // Until now the end fields held the deltas, which initWithDuration copies there.
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

FiniteTimeAction* SkewBy::reverse() {
    return SkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

} // namespace engine
