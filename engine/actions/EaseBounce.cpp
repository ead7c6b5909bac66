/*
 * Wraps an interval action and feeds it bouncing progress. The subclasses differ in the tween
 * function their update applies; the base defines no update of its own here. Creating, copying and
 * reversing follow one pattern, repeated per class because each must produce its own type or its
 * mirrored counterpart.
 */
#include "engine/actions/EaseBounce.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseBounce* EaseBounce::create(IntervalAction* action) {
    auto* ease = new EaseBounce();
    // A rejected inner action yields null instead of an ease, so callers have to check the result.
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBounce::copyWithZone(CopyZone* zone) {
    CopyZone local;
    // Names the concrete class, so each subclass needs its own override; inheriting this one would
    // request a plain EaseBounce.
    EaseBounce* copy = copyTargetFromZone<EaseBounce>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

FiniteTimeAction* EaseBounce::reverse() {
    IntervalAction* inner = reversedInner();
    // Subclasses override this too, since otherwise their reverse would lose the bounce.
    return inner ? EaseBounce::create(inner) : nullptr;
}

EaseBounceIn* EaseBounceIn::create(IntervalAction* action) {
    auto* ease = new EaseBounceIn();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBounceIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBounceIn* copy = copyTargetFromZone<EaseBounceIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseBounceIn::update(float t) {
    // Only the progress value is changed; how it turns into movement or colour is up to the inner
    // action.
    if (m_pInner) m_pInner->update(tween::bounceIn(t));
}

FiniteTimeAction* EaseBounceIn::reverse() {
    IntervalAction* inner = reversedInner();
    // Bounces at the start come last when played backwards, so the reverse bounces at the end.
    return inner ? EaseBounceOut::create(inner) : nullptr;
}

EaseBounceOut* EaseBounceOut::create(IntervalAction* action) {
    auto* ease = new EaseBounceOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBounceOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBounceOut* copy = copyTargetFromZone<EaseBounceOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    // Gives the copy its inner action, which update depends on; without one, update does nothing.
    copyInnerInto(copy);
    return copy;
}

void EaseBounceOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::bounceOut(t));
}

FiniteTimeAction* EaseBounceOut::reverse() {
    IntervalAction* inner = reversedInner();
    // The counterpart of EaseBounceIn::reverse: reversing twice leads back to the out form.
    return inner ? EaseBounceIn::create(inner) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::create(IntervalAction* action) {
    auto* ease = new EaseBounceInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseBounceInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseBounceInOut* copy = copyTargetFromZone<EaseBounceInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void EaseBounceInOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::bounceInOut(t));
}

FiniteTimeAction* EaseBounceInOut::reverse() {
    IntervalAction* inner = reversedInner();
    // Bounces sit at both ends, so the type stays the same and only the inner action is reversed.
    return inner ? EaseBounceInOut::create(inner) : nullptr;
}

} // namespace engine
