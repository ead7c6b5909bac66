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
    copy->initWithDuration(m_fDuration);
    return copy;
}

bool IntervalAction::isDone() const { return !m_bFirstTick && m_elapsed >= m_fDuration; }

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_bFirstTick = true;
}

void IntervalAction::step(float dt) {
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    float t = m_fDuration > 0 ? std::clamp(m_elapsed / m_fDuration, 0.0f, 1.0f) : 1.0f;
    update(t);
}

FiniteTimeAction* IntervalAction::reverse() { return nullptr; }

void IntervalAction::setAmplitudeRate(float) {}

float IntervalAction::getAmplitudeRate() { return 0; }

} // namespace engine
