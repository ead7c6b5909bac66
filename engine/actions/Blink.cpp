/*
 * Toggles a node's visibility as progress advances, then puts back the visibility found at the
 * start. startWithTarget saves that state, update derives the current one from t alone, and stop
 * restores the saved one.
 */
#include "engine/actions/Blink.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned blinks) {
    auto* action = new Blink();
    action->initWithDuration(duration, blinks);
    action->autorelease();
    return action;
}

bool Blink::initWithDuration(float duration, unsigned blinks) {
    IntervalAction::initWithDuration(duration);
    m_nTimes = blinks;
    return true;
}

Object* Blink::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Blink* copy = copyTargetFromZone<Blink>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_bOriginalState = target->isVisible();
}

void Blink::stop() {
    // Restores through m_pTarget, so this runs before the base class stops the action.
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalState);
    IntervalAction::stop();
}

void Blink::update(float t) {
    // A count of 0 leaves here, before the division below.
    if (!m_pTarget || isDone() || m_nTimes == 0) return;
    float slice = 1.0f / static_cast<float>(m_nTimes);
    float phase = std::fmod(t, slice);
    // With 4 blinks a slice is 0.25: t = 0.3 gives phase 0.05, not above 0.125, so hidden; t =
    // 0.45 gives 0.2, so shown.
    m_pTarget->setVisible(phase > slice / 2);
}

FiniteTimeAction* Blink::reverse() {
    return Blink::create(m_fDuration, m_nTimes);
}

} // namespace engine
