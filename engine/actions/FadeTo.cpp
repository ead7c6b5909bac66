/*
 * Moves a colour node's opacity from its value at the start to a chosen one, so the starting
 * opacity must be read in startWithTarget before update uses it.
 */
#include "engine/actions/FadeTo.h"

#include "engine/actions/ByteLerp.h"
#include "engine/scene/ColorNode.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    IntervalAction::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

Object* FadeTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    FadeTo* copy = copyTargetFromZone<FadeTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    // The starting opacity is not copied; the copy reads its own when it is started.
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* colored = dynamic_cast<ColorNode*>(target)) m_fromOpacity = colored->getOpacity();
}

void FadeTo::update(float t) {
    if (auto* colored = dynamic_cast<ColorNode*>(m_pTarget)) {
        // The difference may be negative: from 200 to 50 it is -150, and at t = 0.5 the opacity is
        // 125.
        float delta = static_cast<float>(m_toOpacity) - static_cast<float>(m_fromOpacity);
        colored->setOpacity(lerpByte(m_fromOpacity, delta, t));
    }
}

} // namespace engine
