/*
 * Ties the answer's target to the request's lifetime through a held reference.
 */
#include "engine/platform/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

HttpRequest::~HttpRequest() {
    if (m_pTarget) m_pTarget->release();
}

void HttpRequest::setResponseCallback(Object* target, SelHttpResponse selector) {
    // Retaining first keeps the target alive when the same one is set again.
    if (target) target->retain();
    if (m_pTarget) m_pTarget->release();
    m_pTarget = target;
    m_pSelector = selector;
}

} // namespace engine
