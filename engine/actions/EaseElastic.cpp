/*
 * Wraps an interval action and feeds it progress that swings like a spring. The period travels
 * with the ease: it is stored at initialisation, passed to the tween function on each update, and
 * carried into copies and reversed eases. The in and out forms reverse into each other, while the
 * base and in-out forms keep their type.
 */
#include "engine/actions/EaseElastic.h"

#include "engine/actions/Tween.h"

namespace engine {

EaseElastic* EaseElastic::create(IntervalAction* action, float period) {
    auto* ease = new EaseElastic();
    // On failure the ease is deleted at once and null returned; autorelease is reached only by a
    // fully initialised ease.
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// The subclasses use this too. The period is stored as given, without a range check, and only
// after the inner action has been accepted.
bool EaseElastic::initWithAction(IntervalAction* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    m_fPeriod = period;
    return true;
}

Object* EaseElastic::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseElastic* copy = copyTargetFromZone<EaseElastic>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    // The period is this family's own field, so it is set apart from the inner action. Each
    // subclass repeats this because its override calls IntervalAction's copy, not this one.
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

FiniteTimeAction* EaseElastic::reverse() {
    IntervalAction* inner = reversedInner();
    // Builds a plain EaseElastic, which is why the subclasses override reverse.
    return inner ? EaseElastic::create(inner, m_fPeriod) : nullptr;
}

EaseElasticIn* EaseElasticIn::create(IntervalAction* action, float period) {
    auto* ease = new EaseElasticIn();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseElasticIn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseElasticIn* copy = copyTargetFromZone<EaseElasticIn>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

void EaseElasticIn::update(float t) {
    // Elastic curves swing past the ends of the range, so the inner action can receive progress
    // below 0 or above 1.
    if (m_pInner) m_pInner->update(tween::elasticIn(t, m_fPeriod));
}

FiniteTimeAction* EaseElasticIn::reverse() {
    IntervalAction* inner = reversedInner();
    // Swings at the start become swings at the end when played backwards; the same period keeps
    // their spacing.
    return inner ? EaseElasticOut::create(inner, m_fPeriod) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(IntervalAction* action, float period) {
    auto* ease = new EaseElasticOut();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseElasticOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseElasticOut* copy = copyTargetFromZone<EaseElasticOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    // Keeps the copy swinging at the same rate as the original.
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

void EaseElasticOut::update(float t) {
    if (m_pInner) m_pInner->update(tween::elasticOut(t, m_fPeriod));
}

FiniteTimeAction* EaseElasticOut::reverse() {
    IntervalAction* inner = reversedInner();
    // Mirrors EaseElasticIn::reverse, so reversing twice restores the out form with its period.
    return inner ? EaseElasticIn::create(inner, m_fPeriod) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(IntervalAction* action, float period) {
    auto* ease = new EaseElasticInOut();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

Object* EaseElasticInOut::copyWithZone(CopyZone* zone) {
    CopyZone local;
    EaseElasticInOut* copy = copyTargetFromZone<EaseElasticInOut>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

void EaseElasticInOut::update(float t) {
    // Does nothing without an inner action, as in the other two forms.
    if (m_pInner) m_pInner->update(tween::elasticInOut(t, m_fPeriod));
}

FiniteTimeAction* EaseElasticInOut::reverse() {
    IntervalAction* inner = reversedInner();
    // Swinging at both ends looks the same in either direction, so the type and period stay and
    // only the inner action is reversed.
    return inner ? EaseElasticInOut::create(inner, m_fPeriod) : nullptr;
}

} // namespace engine
