/*
 * Turns elapsed time into a progress value from 0 to 1 and passes it to update, where subclasses
 * put their effect. Starting resets the clock, so the same action can run again.
 */
#include "engine/actions/IntervalAction.h"

#include <algorithm>

namespace engine {

IntervalAction* IntervalAction::create(float duration) {
    auto* action = new IntervalAction();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

bool IntervalAction::initWithDuration(float duration) {
    // A negative duration would run backwards in time; treat it as none.
    m_fDuration = std::max(duration, 0.0f);
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

Object* IntervalAction::copyWithZone(CopyZone* zone) {
    CopyZone local;
    IntervalAction* copy = copyTargetFromZone<IntervalAction>(zone, local);
    FiniteTimeAction::copyWithZone(&local);
    // The copy takes the duration but not the elapsed time, so it begins unstarted.
    copy->initWithDuration(m_fDuration);
    return copy;
}

bool IntervalAction::isDone() const {
    return hasRunItsCourse();
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_bFirstTick = true;
}

void IntervalAction::step(float dt) {
    // The first step drops its dt, so that time passed before the action began does not skip its
    // opening. With a duration of 2 and steps of 0.5, t runs 0, 0.25, 0.5.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    // A zero duration goes straight to 1, which also avoids the division; overshoot is clamped so
    // the last update lands exactly on 1.
    float t = m_fDuration > 0 ? std::clamp(m_elapsed / m_fDuration, 0.0f, 1.0f) : 1.0f;
    update(t);
}

bool IntervalAction::keepsOwnDoneTest() const {
#if defined(__GNUC__) && !defined(__clang__)
    // g++ resolves a member function pointer bound to an object into the
    // function the object's class runs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using DoneFunction = bool (*)(const IntervalAction*);
    // The left side finds the isDone that this object's class really runs, so the result is true
    // only if no subclass has replaced it.
    const bool own = reinterpret_cast<DoneFunction>(this->*(&IntervalAction::isDone)) ==
                     reinterpret_cast<DoneFunction>(&IntervalAction::isDone);
#pragma GCC diagnostic pop
    return own;
#else
    // Other compilers lack this conversion, so here false does not prove that isDone was replaced.
    return false;
#endif
}

FiniteTimeAction* IntervalAction::reverse() {
    return nullptr;
}

// Amplitude means nothing to a plain interval action; subclasses that have one override this pair.
void IntervalAction::setAmplitudeRate(float) {}

float IntervalAction::getAmplitudeRate() {
    return 0;
}

} // namespace engine
