/*
 * Declares a callback action that hands a fixed object to its callback; the object is independent
 * of the node the action runs on.
 */
#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

// Calls back with an object argument (retained by the action).
class CallFuncO : public CallFunc {
public:
    ~CallFuncO() override;

    static CallFuncO* create(Object* callbackTarget, SEL_CallFuncO selector, Object* object);
    static CallFuncO* create(std::function<void(Object*)> function, Object* object);

    Object* copyWithZone(CopyZone* zone) override;
    void execute() override;

    SEL_CallFuncO getCallFuncO() const { return m_pCallFuncO; }
    void setCallFuncO(SEL_CallFuncO selector) { m_pCallFuncO = selector; }
    Object* getObject() const { return m_pObject; }
    // Replaces the argument and moves the action's reference from the old object to the new one.
    void setObject(Object* object);

protected:
    SEL_CallFuncO m_pCallFuncO = nullptr;
    std::function<void(Object*)> m_functionO;
    // Owned reference, or null; change it through setObject to keep the count right.
    Object* m_pObject = nullptr;
};

} // namespace engine
