/*
 * Makes the callback with the action's node as argument. CallFunc::update reaches the execute
 * override here, which looks at this class's own callbacks and not at those inherited from
 * CallFunc.
 */
#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(Object* callbackTarget, SEL_CallFuncN selector) {
    auto* action = new CallFuncN();
    action->initWithTarget(callbackTarget);
    action->m_pCallFuncN = selector;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->m_functionN = std::move(function);
    action->autorelease();
    return action;
}

Object* CallFuncN::copyWithZone(CopyZone* zone) {
    CopyZone local;
    CallFuncN* copy = copyTargetFromZone<CallFuncN>(zone, local);
    // Brings over the callback target, so only this class's two callbacks are left to copy.
    CallFunc::copyWithZone(&local);
    copy->m_pCallFuncN = m_pCallFuncN;
    copy->m_functionN = m_functionN;
    return copy;
}

void CallFuncN::execute() {
    if (m_pSelectorTarget && m_pCallFuncN) {
        // Holds the callback target for the length of the call, even if the callback makes the
        // action drop it.
        RefPtr<Object> keep(m_pSelectorTarget);
        invokeCallback(keep.get(), m_pCallFuncN, m_pTarget);
    } else if (m_functionN) {
        m_functionN(m_pTarget);
    }
}

} // namespace engine
