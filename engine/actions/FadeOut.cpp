/*
 * Lowers a colour node's opacity from full to nothing over the duration, the counterpart of
 * FadeIn.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/ByteLerp.h"
#include "engine/actions/FadeIn.h"
#include "engine/scene/ColorNode.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

Object* FadeOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    FadeOut* copy = copyTargetFromZone<FadeOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    return copy;
}

void FadeOut::update(float t) {
    // The change is -255, counted from a start of 255, so t = 0.2 gives 204. A node that is not
    // fully opaque jumps to 255 at the first update.
    if (auto* colored = dynamic_cast<ColorNode*>(m_pTarget)) colored->setOpacity(lerpByte(255, -255, t));
}

FiniteTimeAction* FadeOut::reverse() {
    return FadeIn::create(m_fDuration);
}

} // namespace engine
