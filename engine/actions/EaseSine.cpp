/*
 * Shapes the timing of an interval action with sine curves that have no parameter to store. Each
 * ease changes only the progress value its inner action sees; the duration and the elapsed time
 * stay with the interval base. In and Out are each other's reverse, while InOut reverses to its
 * own kind.
 */
#include "engine/actions/EaseSine.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseSineIn* EaseSineIn::create(IntervalAction* action) {
    auto* ease = new EaseSineIn();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// IntervalAction's copy is called directly, and it resets the elapsed time, so a copy taken in
// mid-run starts from the beginning.
Object* EaseSineIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseSineIn* copy = copyTargetFromZone<EaseSineIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

// Without an inner action the update does nothing.
void EaseSineIn::update(float t) {
    if (m_pInner) m_pInner->update(tween::sineIn(t));
}

// The slow start has to become a slow end when played backwards, hence the change of type. The
// null test comes first so that create is not given a missing action.
FiniteTimeAction* EaseSineIn::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseSineOut::create(inner) : nullptr;
}

EaseSineOut* EaseSineOut::create(IntervalAction* action) {
    auto* ease = new EaseSineOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseSineOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseSineOut* copy = copyTargetFromZone<EaseSineOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseSineOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::sineOut(t));
}

FiniteTimeAction* EaseSineOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseSineIn::create(inner) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(IntervalAction* action) {
    auto* ease = new EaseSineInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseSineInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseSineInOut* copy = copyTargetFromZone<EaseSineInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseSineInOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::sineInOut(t));
}

// The result is a new ease around the reversed inner action; this one is left as it was.
FiniteTimeAction* EaseSineInOut::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? EaseSineInOut::create(inner) : nullptr;
}

} // namespace engine
