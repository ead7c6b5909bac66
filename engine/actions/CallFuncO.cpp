/*
 * Makes the callback with a stored object instead of the node. The action holds two separate
 * references, one to the callback target, managed by CallFunc, and one to the argument, managed by
 * setObject and the destructor here.
 */
#include "engine/actions/CallFuncO.h"

namespace engine {

CallFuncO::~CallFuncO() {
    if (m_pObject) m_pObject->release();
}

CallFuncO* CallFuncO::create(Object* callbackTarget, SEL_CallFuncO selector, Object* object) {
    auto* action = new CallFuncO();
    action->initWithTarget(callbackTarget);
    action->m_pCallFuncO = selector;
    action->setObject(object);
    action->autorelease();
    return action;
}

CallFuncO* CallFuncO::create(std::function<void(Object*)> function, Object* object) {
    auto* action = new CallFuncO();
    action->m_functionO = std::move(function);
    action->setObject(object);
    action->autorelease();
    return action;
}

// Retains before releasing, so an object kept alive only by the old one survives the swap. Null is
// accepted and is then passed to the callback as the argument.
void CallFuncO::setObject(Object* object) {
    if (object == m_pObject) return;
    if (object) object->retain();
    if (m_pObject) m_pObject->release();
    m_pObject = object;
}

Object* CallFuncO::copyWithZone(CopyZone* zone) {
    CopyZone local;
    CallFuncO* copy = copyTargetFromZone<CallFuncO>(zone, local);
    CallFunc::copyWithZone(&local);
    copy->m_pCallFuncO = m_pCallFuncO;
    copy->m_functionO = m_functionO;
    // The copy shares the same object and takes its own reference to it.
    copy->setObject(m_pObject);
    return copy;
}

void CallFuncO::execute() {
    if (m_pSelectorTarget && m_pCallFuncO) {
        RefPtr<Object> keep(m_pSelectorTarget);
        invokeCallback(keep.get(), m_pCallFuncO, m_pObject);
    } else if (m_functionO) {
        m_functionO(m_pObject);
    }
}

} // namespace engine
