/*
 * Multiplies a node's scale over time, reusing the setup and the updates of ScaleTo. Here the
 * inherited end scale fields hold factors, not final scales.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

Object* ScaleBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ScaleBy* copy = copyTargetFromZone<ScaleBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void ScaleBy::startWithTarget(Node* target) {
    // The base start records the start scales; its deltas are then replaced. From scale 2 with
    // factor 1.5 the delta is 1 and the end is 3.
    ScaleTo::startWithTarget(target);
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

FiniteTimeAction* ScaleBy::reverse() {
    return ScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace engine
