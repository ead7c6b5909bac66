/*
 * Makes the callback with the action's node and a caller-supplied pointer. The pointer is stored
 * and handed on as it is, and execute prefers the member callback over the function, consulting
 * only this class's own pair.
 */
#include "engine/actions/CallFuncND.h"

namespace engine {

CallFuncND* CallFuncND::create(Object* callbackTarget, SEL_CallFuncND selector, void* data) {
    auto* action = new CallFuncND();
    action->initWithTarget(callbackTarget);
    action->m_pCallFuncND = selector;
    action->m_pData = data;
    action->autorelease();
    return action;
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data) {
    auto* action = new CallFuncND();
    action->m_functionND = std::move(function);
    action->m_pData = data;
    action->autorelease();
    return action;
}

Object* CallFuncND::copyWithZone(CopyZone* zone) {
    CopyZone local;
    CallFuncND* copy = copyTargetFromZone<CallFuncND>(zone, local);
    CallFuncN::copyWithZone(&local);
    copy->m_pCallFuncND = m_pCallFuncND;
    copy->m_functionND = m_functionND;
    // Copies the pointer, not what it points to: the original and its copies share the data, which
    // must stay valid as long as one of them may still run.
    copy->m_pData = m_pData;
    return copy;
}

void CallFuncND::execute() {
    if (m_pSelectorTarget && m_pCallFuncND) {
        RefPtr<Object> keep(m_pSelectorTarget);
        invokeCallback(keep.get(), m_pCallFuncND, m_pTarget, m_pData);
    } else if (m_functionND) {
        m_functionND(m_pTarget, m_pData);
    }
}

} // namespace engine
