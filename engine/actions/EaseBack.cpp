/*
 * Wraps an interval action and bends its progress with the back curves. Each update maps t through
 * a tween function and passes the result to the inner action, which does the visible work.
 * Reversing wraps the reversed inner action in the mirrored ease: in becomes out, out becomes in,
 * and in-out stays itself.
 */
#include "engine/actions/EaseBack.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseBackIn* EaseBackIn::create(IntervalAction* action) {
    auto* ease = new EaseBackIn();
    if (!ease->initWithAction(action)) {
        // Deleted directly, since the ease has not been handed to the autorelease mechanism yet.
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBackIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBackIn* copy = copyTargetFromZone<EaseBackIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseBackIn::update(float t) {
    // The curve dips below the start, so the inner action must cope with progress below 0.
    if (m_pInner) m_pInner->update(tween::backIn(t));
}

FiniteTimeAction* EaseBackIn::reverse() {
    IntervalAction* inner = reversedInner();
    // Played backwards, a pull-back at the start becomes an overshoot at the end, hence the out
    // form. Null is passed on if the inner action gives no reverse.
    return inner ? EaseBackOut::create(inner) : nullptr;
}

EaseBackOut* EaseBackOut::create(IntervalAction* action) {
    auto* ease = new EaseBackOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBackOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBackOut* copy = copyTargetFromZone<EaseBackOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseBackOut::update(float t) {
    // Here the inner action receives progress above 1 before it settles.
    if (m_pInner) m_pInner->update(tween::backOut(t));
}

FiniteTimeAction* EaseBackOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseBackIn::create(inner) : nullptr;
}

EaseBackInOut* EaseBackInOut::create(IntervalAction* action) {
    auto* ease = new EaseBackInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBackInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBackInOut* copy = copyTargetFromZone<EaseBackInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseBackInOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::backInOut(t));
}

FiniteTimeAction* EaseBackInOut::reverse() {
    IntervalAction* inner = reversedInner();
    // In-out treats both ends alike, so its reverse keeps the same type.
    return inner ? EaseBackInOut::create(inner) : nullptr;
}

} // namespace engine
