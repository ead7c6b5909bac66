#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {
class Object;
}

// A member function of an engine object to call later, with the object it
// is called on; the pack retains that object for as long as it holds it.
class CallBackPack {
public:
    CallBackPack(engine::Object* target, engine::SEL_CallFunc function);
    CallBackPack(const CallBackPack& other);
    CallBackPack& operator=(const CallBackPack&) = delete;
    ~CallBackPack();

    engine::Object* getTarget() const { return m_pTarget; }
    engine::SEL_CallFunc getFunction() const { return m_pFunction; }
    void setFunction(engine::SEL_CallFunc function) { m_pFunction = function; }
    // Retains the new target and releases the old one; the same target
    // changes nothing.
    void setTarget(engine::Object* target);
    // Calls the function on the target; a pack missing either does nothing.
    void call() const;

private:
    engine::Object* m_pTarget = nullptr; // retained
    engine::SEL_CallFunc m_pFunction = nullptr;
};
