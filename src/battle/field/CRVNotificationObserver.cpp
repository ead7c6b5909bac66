#include "src/battle/field/CRVNotificationObserver.h"

CRVNotificationObserver::CRVNotificationObserver(engine::Object* target, engine::SEL_CallFuncO callback,
                                                 const char* name, engine::Object* senderFilter,
                                                 int scriptHandler)
    : m_target(target), m_callback(callback), m_name(name ? name : ""), m_pSenderFilter(senderFilter),
      m_nScriptHandler(scriptHandler) {}

bool CRVNotificationObserver::isFor(const engine::Object* target, const char* name) const {
    // An entry whose target died stands for nobody, even if a new object
    // now lives at the same address.
    return target && m_target.get() == target && name && m_name == name;
}
