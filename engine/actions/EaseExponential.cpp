/*
 * Shapes the timing of an interval action with exponential curves. Progress t enters update,
 * passes through a tween function and goes on to the inner action, which produces the visible
 * effect. The factories return an autoreleased ease, or null when initialisation fails, and
 * reverse builds its result through them from the reversed inner action.
 */
#include "engine/actions/EaseExponential.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(IntervalAction* action) {
    auto* ease = new EaseExponentialIn();
    // The ease is not in the autorelease pool yet, so it can be deleted directly on failure.
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// The most derived type settles the zone first, so the base copy receives the local zone and fills
// this same object. The inner action goes in last.
Object* EaseExponentialIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseExponentialIn* copy = copyTargetFromZone<EaseExponentialIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseExponentialIn::update(float t) {
    if (m_pInner) m_pInner->update(tween::exponentialIn(t));
}

// Playing backwards needs the mirrored curve, so In becomes Out around the reversed inner action.
// An inner action without a reverse gives null.
FiniteTimeAction* EaseExponentialIn::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseExponentialOut::create(inner) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(IntervalAction* action) {
    auto* ease = new EaseExponentialOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseExponentialOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseExponentialOut* copy = copyTargetFromZone<EaseExponentialOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseExponentialOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::exponentialOut(t));
}

FiniteTimeAction* EaseExponentialOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseExponentialIn::create(inner) : nullptr;
}

EaseExponentialInOut* EaseExponentialInOut::create(IntervalAction* action) {
    auto* ease = new EaseExponentialInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseExponentialInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseExponentialInOut* copy = copyTargetFromZone<EaseExponentialInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseExponentialInOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::exponentialInOut(t));
}

// Easing at both ends reads the same backwards, so the type stays.
FiniteTimeAction* EaseExponentialInOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseExponentialInOut::create(inner) : nullptr;
}

} // namespace engine
