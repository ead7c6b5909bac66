/*
 * Shapes the timing of an interval action with a power curve whose strength is the stored rate.
 * The factories pass the rate to the shared initWithAction, update reads it on every call, and
 * copies and reverses carry it along. EaseRateAction adds no curve of its own; the subclasses
 * choose one in update.
 */
#include "engine/actions/EaseRate.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseRateAction* EaseRateAction::create(IntervalAction* action, float rate) {
    auto* ease = new EaseRateAction();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

bool EaseRateAction::initWithAction(IntervalAction* action, float rate) {
    // The rate is stored only once the base has accepted the action, so a failed init leaves the
    // old rate in place.
    if (!ActionEase::initWithAction(action)) return false;
    m_fRate = rate;
    return true;
}

Object* EaseRateAction::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseRateAction* copy = copyTargetFromZone<EaseRateAction>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    // The interval copy knows nothing of the rate; without this line the copy would ease with the
    // default of 1.
    copy->m_fRate = m_fRate;
    return copy;
}

FiniteTimeAction* EaseRateAction::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseRateAction::create(inner, m_fRate) : nullptr;
}

EaseIn* EaseIn::create(IntervalAction* action, float rate) {
    auto* ease = new EaseIn();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseIn* copy = copyTargetFromZone<EaseIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    copy->m_fRate = m_fRate;
    return copy;
}

// The rate is read afresh here, so setRate takes effect from the next update even while the action
// runs. With rate 2, halfway through, t = 0.5 reaches the inner action as 0.25.
void EaseIn::update(float t) {
    if (m_pInner) m_pInner->update(tween::rateIn(t, m_fRate));
}

// The rate is handed over as it is because EaseOut already uses the exponent 1/rate. Passing 1/2
// for a rate of 2 would give t^2 again, the curve of EaseIn.
FiniteTimeAction* EaseIn::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseOut::create(inner, m_fRate) : nullptr;
}

EaseOut* EaseOut::create(IntervalAction* action, float rate) {
    auto* ease = new EaseOut();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseOut* copy = copyTargetFromZone<EaseOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    copy->m_fRate = m_fRate;
    return copy;
}

void EaseOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::rateOut(t, m_fRate));
}

FiniteTimeAction* EaseOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseIn::create(inner, m_fRate) : nullptr;
}

EaseInOut* EaseInOut::create(IntervalAction* action, float rate) {
    auto* ease = new EaseInOut();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseInOut* copy = copyTargetFromZone<EaseInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    copy->m_fRate = m_fRate;
    return copy;
}

void EaseInOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::rateInOut(t, m_fRate));
}

// One type serves both directions here, so only the inner action is turned round.
FiniteTimeAction* EaseInOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseInOut::create(inner, m_fRate) : nullptr;
}

} // namespace engine
