/*
 * Plays one finite action several times within a single progress from 0 to 1. A start also starts
 * the first repetition; update then turns the progress into a count of finished repetitions,
 * catches up with it and gives the remainder to the current one. m_uTotal holds that count, and
 * m_bInnerRunning tells whether the inner action is started and not yet stopped.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

Repeat::~Repeat() {
    if (m_pInnerAction) m_pInnerAction->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat();
    if (!repeat->initWithAction(action, times)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    ENGINE_ASSERT(action != nullptr, "Repeat needs an action");
    if (!action) return false;
    IntervalAction::initWithDuration(action->getDuration() * static_cast<float>(times));
    // Retained before the old one is released, so that passing the same action again cannot free
    // it.
    action->retain();
    if (m_pInnerAction) m_pInnerAction->release();
    m_pInnerAction = action;
    m_uTimes = times;
    m_uTotal = 0;
    return true;
}

Object* Repeat::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Repeat* copy = copyTargetFromZone<Repeat>(zone, local);
    IntervalAction::copyWithZone(&local);
    if (FiniteTimeAction* inner = copyAction(m_pInnerAction)) {
        copy->initWithAction(inner, m_uTimes);
        inner->release();
    }
    return copy;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_uTotal = 0;
    m_bInnerRunning = false;
    if (m_pInnerAction && m_uTimes > 0) {
        m_pInnerAction->startWithTarget(target);
        m_bInnerRunning = true;
    }
}

void Repeat::stop() {
    if (m_bInnerRunning) m_pInnerAction->stop();
    m_bInnerRunning = false;
    IntervalAction::stop();
}

void Repeat::update(float t) {
    if (!m_pInnerAction || m_uTimes == 0) return;
    const float progress = t * static_cast<float>(m_uTimes);
    // With 3 times and t = 0.5, progress is 1.5: one repetition is finished and the second gets
    // 0.5.
    unsigned reached = m_uTimes;
    // Below 1 the count stops at m_uTimes - 1, so a product rounded up cannot end the last
    // repetition early; a negative progress, which would not fit an unsigned, counts as 0.
    if (t < 1)
        reached = progress <= 0 ? 0 : std::min(static_cast<unsigned>(std::floor(progress)), m_uTimes - 1);

    // Each repetition starts from where the last one left the target, so a move by 10 repeated 3
    // times ends 30 away.
    while (m_uTotal < reached) {
        if (!m_bInnerRunning) m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->update(1);
        m_pInnerAction->stop();
        m_bInnerRunning = false;
        ++m_uTotal;
    }
    if (m_uTotal >= m_uTimes) return;
    if (!m_bInnerRunning) {
        m_pInnerAction->startWithTarget(m_pTarget);
        m_bInnerRunning = true;
    }
    m_pInnerAction->update(progress - static_cast<float>(m_uTotal));
}

FiniteTimeAction* Repeat::reverse() {
    FiniteTimeAction* inner = m_pInnerAction ? m_pInnerAction->reverse() : nullptr;
    return inner ? Repeat::create(inner, m_uTimes) : nullptr;
}

} // namespace engine
