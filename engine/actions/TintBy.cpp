/*
 * Shifts a colour node's channels by signed amounts. startWithTarget records the colour at the
 * start, and update works from that record rather than from the current colour, so rounding does
 * not build up over the ticks. Targets that are not colour nodes are passed over in both.
 */
#include "engine/actions/TintBy.h"

#include "engine/actions/ByteLerp.h"
#include "engine/scene/ColorNode.h"

namespace engine {

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    action->autorelease();
    return action;
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    IntervalAction::initWithDuration(duration);
    // A channel can move by -255 to 255, more than a byte can hold, hence the 16-bit deltas.
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

Object* TintBy::copyWithZone(CopyZone* zone) {
    CopyZone local;
    TintBy* copy = copyTargetFromZone<TintBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* colored = dynamic_cast<ColorNode*>(target)) m_from = colored->getColor();
}

void TintBy::update(float t) {
    if (auto* colored = dynamic_cast<ColorNode*>(m_pTarget)) {
        // From 100 with a delta of -60, t = 0.5 gives 70.
        colored->setColor(Color3B{lerpByte(m_from.r, m_deltaR, t), lerpByte(m_from.g, m_deltaG, t),
                                  lerpByte(m_from.b, m_deltaB, t)});
    }
}

FiniteTimeAction* TintBy::reverse() {
    // Negating an int16_t yields an int, so each result is cast back.
    return TintBy::create(m_fDuration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                          static_cast<int16_t>(-m_deltaB));
}

} // namespace engine
