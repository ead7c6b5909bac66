/*
 * Wraps an interval action and scales the time it is stepped by. It keeps no duration of its own:
 * step multiplies dt and passes it on, and isDone asks the inner action. setInnerAction retains
 * that action, and the destructor or a replacement releases it.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Assert.h"

namespace engine {

Speed::~Speed() {
    if (m_pInnerAction) m_pInnerAction->release();
}

Speed* Speed::create(IntervalAction* action, float speed) {
    auto* result = new Speed();
    if (!result->initWithAction(action, speed)) {
        delete result;
        return nullptr;
    }
    result->autorelease();
    return result;
}

bool Speed::initWithAction(IntervalAction* action, float speed) {
    ENGINE_ASSERT(action != nullptr, "Speed needs an action");
    if (!action) return false;
    setInnerAction(action);
    m_fSpeed = speed;
    return true;
}

void Speed::setInnerAction(IntervalAction* action) {
    if (action == m_pInnerAction) return;
    // The new action is retained first, because releasing the old one could otherwise free it if
    // the old one held its last reference.
    if (action) action->retain();
    if (m_pInnerAction) m_pInnerAction->release();
    m_pInnerAction = action;
}

Object* Speed::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Speed* copy = copyTargetFromZone<Speed>(zone, local);
    Action::copyWithZone(&local);
    if (IntervalAction* inner = copyAction(m_pInnerAction)) {
        copy->initWithAction(inner, m_fSpeed);
        // initWithAction has taken its own reference, so the one that came with the copy is given
        // back.
        inner->release();
    }
    return copy;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_pInnerAction) m_pInnerAction->startWithTarget(target);
}

void Speed::stop() {
    if (m_pInnerAction) m_pInnerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (!m_pInnerAction) return;
    // With dt 2, speed 3 and an inner duration of 5, scaled is 6 and covers the action, so on a
    // first tick a step of 0 goes before the step of 6.
    const float scaled = dt * m_fSpeed;
    const float duration = m_pInnerAction->getDuration();
    // The first tick of an interval action only starts its clock; a step
    // that covers the whole action must not be lost to it.
    if (m_pInnerAction->isFirstTick() && duration > 0 && scaled >= duration) m_pInnerAction->step(0);
    m_pInnerAction->step(scaled);
}

bool Speed::isDone() const {
    return !m_pInnerAction || m_pInnerAction->isDone();
}

Speed* Speed::reverse() {
    auto* inner = m_pInnerAction ? dynamic_cast<IntervalAction*>(m_pInnerAction->reverse()) : nullptr;
    return inner ? Speed::create(inner, m_fSpeed) : nullptr;
}

} // namespace engine
