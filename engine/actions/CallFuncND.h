#pragma once

#include "engine/actions/CallFuncN.h"

namespace engine {

// Calls back with the node the action runs on and a data pointer (not
// owned).
class CallFuncND : public CallFuncN {
public:
    static CallFuncND* create(Object* callbackTarget, SEL_CallFuncND selector, void* data);
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);

    Object* copyWithZone(CopyZone* zone) override;
    void execute() override;

    SEL_CallFuncND getCallFuncND() const { return m_pCallFuncND; }
    void* getData() const { return m_pData; }
    void setData(void* data) { m_pData = data; }

protected:
    SEL_CallFuncND m_pCallFuncND = nullptr;
    std::function<void(Node*, void*)> m_functionND;
    void* m_pData = nullptr;
};

} // namespace engine
