/*
 * Raises a colour node's opacity from nothing to full over the duration, whatever the opacity was
 * before.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/ByteLerp.h"
#include "engine/actions/FadeOut.h"
#include "engine/scene/ColorNode.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

Object* FadeIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    FadeIn* copy = copyTargetFromZone<FadeIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    return copy;
}

void FadeIn::update(float t) {
    // The second argument of lerpByte is the change, not the end value: at t = 0.2 the opacity is
    // 51. Targets that are no ColorNode, and a null target, are skipped.
    if (auto* colored = dynamic_cast<ColorNode*>(m_pTarget)) colored->setOpacity(lerpByte(0, 255, t));
}

FiniteTimeAction* FadeIn::reverse() {
    return FadeOut::create(m_fDuration);
}

} // namespace engine
