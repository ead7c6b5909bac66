/*
 * Restarts an interval action each time it ends and keeps the rhythm over long steps. It drives
 * the inner action through step rather than update, as there is no overall progress to give it;
 * its own duration is 0 and its step does not advance its own elapsed time.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/base/Assert.h"

namespace engine {

RepeatForever::~RepeatForever() {
    if (m_pInnerAction) m_pInnerAction->release();
}

RepeatForever* RepeatForever::create(IntervalAction* action) {
    auto* repeat = new RepeatForever();
    if (!repeat->initWithAction(action)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

bool RepeatForever::initWithAction(IntervalAction* action) {
    ENGINE_ASSERT(action != nullptr, "RepeatForever needs an action");
    if (!action) return false;
    IntervalAction::initWithDuration(0);
    setInnerAction(action);
    return true;
}

void RepeatForever::setInnerAction(IntervalAction* action) {
    if (action == m_pInnerAction) return;
    if (action) action->retain();
    if (m_pInnerAction) m_pInnerAction->release();
    m_pInnerAction = action;
}

Object* RepeatForever::copyWithZone(CopyZone* zone) {
    CopyZone local;
    RepeatForever* copy = copyTargetFromZone<RepeatForever>(zone, local);
    IntervalAction::copyWithZone(&local);
    if (IntervalAction* inner = copyAction(m_pInnerAction)) {
        copy->initWithAction(inner);
        // initWithAction took its own reference, so the one from copyAction is given up.
        inner->release();
    }
    return copy;
}

void RepeatForever::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (m_pInnerAction) m_pInnerAction->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_pInnerAction) m_pInnerAction->stop();
    IntervalAction::stop();
}

void RepeatForever::step(float dt) {
    if (!m_pInnerAction) return;
    m_bFirstTick = false;
    m_pInnerAction->step(dt);
    if (!m_pInnerAction->isDone()) return;
    const float duration = m_pInnerAction->getDuration();
    // A run without duration uses up no time, so the carrying loop below could not count down.
    if (duration <= 0) {
        // An instant run: the next step runs it again.
        m_pInnerAction->startWithTarget(m_pTarget);
        return;
    }
    // With a duration of 1, an elapsed 0.9 and a step of 0.3, over is 0.2 and the new run
    // continues from there; a step of 2.3 leaves 2.2 and passes two more whole runs.
    float over = m_pInnerAction->getElapsed() - duration;
    for (;;) {
        m_pInnerAction->startWithTarget(m_pTarget);
        // Without this step the next one would be taken as the first tick and its time would be
        // lost.
        m_pInnerAction->step(0); // the first tick of the new run
        if (over <= 0) return;
        m_pInnerAction->step(over);
        if (!m_pInnerAction->isDone()) return;
        // In float, 1 - 1e-9 is still 1; without the test below such a run would loop forever.
        float left = m_pInnerAction->getElapsed() - duration;
        if (left >= over) return; // too small a duration to count down
        over = left;
    }
}

// The base test would hold after the first step, since the duration is 0; callers must therefore
// ask isDone and not hasRunItsCourse.
bool RepeatForever::isDone() const {
    return false;
}

FiniteTimeAction* RepeatForever::reverse() {
    auto* inner = m_pInnerAction ? dynamic_cast<IntervalAction*>(m_pInnerAction->reverse()) : nullptr;
    return inner ? RepeatForever::create(inner) : nullptr;
}

} // namespace engine
