/*
 * Wraps a motion in the engine's ease-in, ease-out or combined action at the given rate, or
 * returns the very same action when the rate is not above 0.
 */
#include "src/battle/heroes/HeroEase.h"

#include "engine/actions/EaseRate.h"

engine::FiniteTimeAction* heroEaseIn(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseIn::create(action, rate);
    return action;
}

engine::FiniteTimeAction* heroEaseOut(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseOut::create(action, rate);
    return action;
}

engine::FiniteTimeAction* heroEaseInOut(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseInOut::create(action, rate);
    return action;
}
