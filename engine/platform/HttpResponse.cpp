/*
 * Holds one reference to the request for the response's whole life, so getHttpRequest's pointer
 * stays valid.
 */
#include "engine/platform/HttpResponse.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : m_pRequest(request) {
    if (m_pRequest) m_pRequest->retain();
}

HttpResponse::~HttpResponse() {
    if (m_pRequest) m_pRequest->release();
}

} // namespace engine
