#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <string>

// One observer entry of the battle notification centre.
class CRVNotificationObserver : public engine::Object {
public:
    CRVNotificationObserver(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                            engine::Object* senderFilter, int scriptHandler);

    // The target while it lives; null once it is destroyed.
    engine::Object* getTarget() const { return m_target.get(); }
    engine::SEL_CallFuncO getCallback() const { return m_callback; }
    const std::string& getName() const { return m_name; }
    engine::Object* getSenderFilter() const { return m_pSenderFilter; }
    int getScriptHandler() const { return m_nScriptHandler; }
    // Registration order within the centre.
    std::uint64_t getSequence() const { return m_nSequence; }
    void setSequence(std::uint64_t sequence) { m_nSequence = sequence; }

    bool isFor(const engine::Object* target, const char* name) const;

private:
    engine::WeakRef<engine::Object> m_target;
    engine::SEL_CallFuncO m_callback;
    std::string m_name;
    engine::Object* m_pSenderFilter; // identity only, not retained
    int m_nScriptHandler;
    std::uint64_t m_nSequence = 0;
};
