/*
 * Runs a stored callback when the action is updated, ignoring the progress value. The callback is
 * either a member function on a retained target or a std::function; update forwards to the virtual
 * execute, which subclasses override to pass arguments.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc::~CallFunc() {
    if (m_pSelectorTarget) m_pSelectorTarget->release();
}

CallFunc* CallFunc::create(Object* callbackTarget, SEL_CallFunc selector) {
    auto* action = new CallFunc();
    action->initWithTarget(callbackTarget);
    action->m_pCallFunc = selector;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

bool CallFunc::initWithTarget(Object* callbackTarget) {
    setTargetCallback(callbackTarget);
    return true;
}

// Retains the new target before releasing the old one, because the old target may hold the last
// other reference to the new one. Null clears the target.
void CallFunc::setTargetCallback(Object* callbackTarget) {
    if (callbackTarget == m_pSelectorTarget) return;
    if (callbackTarget) callbackTarget->retain();
    if (m_pSelectorTarget) m_pSelectorTarget->release();
    m_pSelectorTarget = callbackTarget;
}

void CallFunc::copyCallbacksInto(CallFunc* copy) const {
    // Goes through the setter so that the copy holds its own reference, which its destructor
    // releases.
    copy->setTargetCallback(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copy->m_function = m_function;
}

Object* CallFunc::copyWithZone(CopyZone* zone) {
    CopyZone local;
    CallFunc* copy = copyTargetFromZone<CallFunc>(zone, local);
    InstantAction::copyWithZone(&local);
    copyCallbacksInto(copy);
    return copy;
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    // The member callback wins when both kinds are set. The function runs only if the target or
    // the selector is missing; with neither kind complete, nothing happens.
    if (m_pSelectorTarget && m_pCallFunc) {
        // The callback may drop the last other reference to its target.
        RefPtr<Object> keep(m_pSelectorTarget);
        invokeCallback(keep.get(), m_pCallFunc);
    } else if (m_function) {
        m_function();
    }
}

} // namespace engine
