/*
 * Declares a callback action that passes its node along, adding its own selector and function to
 * the callback target inherited from CallFunc.
 */
#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

// Calls back with the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Object* callbackTarget, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);

    Object* copyWithZone(CopyZone* zone) override;
    void execute() override;

    SEL_CallFuncN getCallFuncN() const { return m_pCallFuncN; }
    void setCallFuncN(SEL_CallFuncN selector) { m_pCallFuncN = selector; }

protected:
    SEL_CallFuncN m_pCallFuncN = nullptr;
    // Used by execute when the target or m_pCallFuncN is null.
    std::function<void(Node*)> m_functionN;
};

} // namespace engine
