/*
 * Wraps an inner interval action and passes start, progress and stop on to it, so that only the
 * ease needs to be run. The ease takes its duration from the inner action at init and owns one
 * count of it. Copying and reversing wrap a copied or reversed inner action.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Assert.h"

namespace engine {

ActionEase::~ActionEase() {
    if (m_pInner) m_pInner->release();
}

ActionEase* ActionEase::create(IntervalAction* action) {
    auto* ease = new ActionEase();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

bool ActionEase::initWithAction(IntervalAction* action) {
    ENGINE_ASSERT(action != nullptr, "an ease needs an action");
    if (!action) return false;
    IntervalAction::initWithDuration(action->getDuration());
    // Retained before the old one is released, so that handing in the action already held does not
    // destroy it.
    action->retain();
    if (m_pInner) m_pInner->release();
    m_pInner = action;
    return true;
}

bool ActionEase::copyInnerInto(ActionEase* copy) const {
    IntervalAction* inner = copyAction(m_pInner);
    if (!inner) return false;
    copy->initWithAction(inner);
    // copyAction hands over a count and initWithAction takes another, so the first is given back.
    inner->release();
    return true;
}

Object* ActionEase::copyWithZone(CopyZone* zone) {
    CopyZone local;
    ActionEase* copy = copyTargetFromZone<ActionEase>(zone, local);
    IntervalAction::copyWithZone(&local);
    copyInnerInto(copy);
    return copy;
}

void ActionEase::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (m_pInner) m_pInner->startWithTarget(target);
}

void ActionEase::stop() {
    if (m_pInner) m_pInner->stop();
    IntervalAction::stop();
}

void ActionEase::update(float t) {
    if (m_pInner) m_pInner->update(t);
}

IntervalAction* ActionEase::reversedInner() const {
    return m_pInner ? dynamic_cast<IntervalAction*>(m_pInner->reverse()) : nullptr;
}

FiniteTimeAction* ActionEase::reverse() {
    IntervalAction* inner = reversedInner();
    return inner ? ActionEase::create(inner) : nullptr;
}

} // namespace engine
