/*
 * Lets an action run on one node drive another. The wrapper takes its duration from the inner
 * action and forwards start, stop and progress to it, passing the forced target at the start in
 * place of the node it was given. It holds references to both until they are replaced or it is
 * destroyed.
 */
#include "engine/actions/TargetedAction.h"

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace engine {

TargetedAction::~TargetedAction() {
    if (m_pAction) m_pAction->release();
    if (m_pForcedTarget) m_pForcedTarget->release();
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* result = new TargetedAction();
    if (!result->initWithTarget(target, action)) {
        delete result;
        return nullptr;
    }
    result->autorelease();
    return result;
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    ENGINE_ASSERT(target && action, "TargetedAction needs a target and an action");
    if (!target || !action) return false;
    IntervalAction::initWithDuration(action->getDuration());
    setForcedTarget(target);
    // Retained before the old action is released, so passing the action already held cannot free
    // it in between.
    action->retain();
    if (m_pAction) m_pAction->release();
    m_pAction = action;
    return true;
}

void TargetedAction::setForcedTarget(Node* target) {
    if (target == m_pForcedTarget) return;
    if (target) target->retain();
    if (m_pForcedTarget) m_pForcedTarget->release();
    m_pForcedTarget = target;
}

Object* TargetedAction::copyWithZone(CopyZone* zone) {
    CopyZone local;
    TargetedAction* copy = copyTargetFromZone<TargetedAction>(zone, local);
    IntervalAction::copyWithZone(&local);
    if (FiniteTimeAction* inner = copyAction(m_pAction)) {
        // The copy gets an inner action of its own but shares the forced target. initWithTarget
        // retains both, so the reference from copyAction is dropped afterwards.
        copy->initWithTarget(m_pForcedTarget, inner);
        inner->release();
    }
    return copy;
}

void TargetedAction::startWithTarget(Node* target) {
    // The base gets the node the wrapper was run on; the inner action gets the forced target.
    IntervalAction::startWithTarget(target);
    if (m_pAction) m_pAction->startWithTarget(m_pForcedTarget);
}

void TargetedAction::stop() {
    if (m_pAction) m_pAction->stop();
    IntervalAction::stop();
}

void TargetedAction::update(float t) {
    if (m_pAction) m_pAction->update(t);
}

FiniteTimeAction* TargetedAction::reverse() {
    FiniteTimeAction* inner = m_pAction ? m_pAction->reverse() : nullptr;
    return inner ? TargetedAction::create(m_pForcedTarget, inner) : nullptr;
}

} // namespace engine
