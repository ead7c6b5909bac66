#pragma once

#include "engine/actions/InstantAction.h"

#include <functional>

namespace engine {

class Node;

// Member-function callbacks of the callback actions; the object is the
// callback target given with them.
using SEL_CallFunc = void (Object::*)();
using SEL_CallFuncN = void (Object::*)(Node*);
using SEL_CallFuncND = void (Object::*)(Node*, void*);
using SEL_CallFuncO = void (Object::*)(Object*);

#define callfunc_selector(_SELECTOR) static_cast<::engine::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncO>(&_SELECTOR)

// Calls a member callback on its target.
template <class Selector, class... Args>
void invokeCallback(Object* target, Selector selector, Args... args) {
    (target->*selector)(args...);
}

// Calls a member function of a callback target (retained), or a function,
// when it runs.
class CallFunc : public InstantAction {
public:
    ~CallFunc() override;

    static CallFunc* create(Object* callbackTarget, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    // Sets the callback target; the selector is set with setCallFunc.
    bool initWithTarget(Object* callbackTarget);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    // Makes the call.
    virtual void execute();

    Object* getTargetCallback() const { return m_pSelectorTarget; }
    void setTargetCallback(Object* callbackTarget);
    SEL_CallFunc getCallFunc() const { return m_pCallFunc; }
    void setCallFunc(SEL_CallFunc selector) { m_pCallFunc = selector; }
    void setFunction(std::function<void()> function) { m_function = std::move(function); }

protected:
    // Copies the callback target and this class's callbacks into copy.
    void copyCallbacksInto(CallFunc* copy) const;

    Object* m_pSelectorTarget = nullptr;
    SEL_CallFunc m_pCallFunc = nullptr;
    std::function<void()> m_function;
};

} // namespace engine
