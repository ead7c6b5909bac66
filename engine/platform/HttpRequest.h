#pragma once

#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// The member a request's target is called with when its answer arrives.
using SelHttpResponse = void (Object::*)(HttpClient* client, HttpResponse* response);

// One HTTP request: its URL, method, body and headers, a tag and an opaque
// user datum for the caller, and the target that gets the answer (retained
// by the request). Set it up on the rendering thread before it is sent;
// once sent it is only read.
class HttpRequest : public Object {
public:
    enum class Type { Get, Post };

    // An autoreleased request.
    static HttpRequest* create();
    ~HttpRequest() override;

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setRequestData(const char* data, std::size_t length) { m_data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return m_data; }
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    void setUserData(void* data) { m_pUserData = data; }
    void* getUserData() const { return m_pUserData; }

    // Retains target (and lets go of an earlier one).
    void setResponseCallback(Object* target, SelHttpResponse selector);
    Object* getTarget() const { return m_pTarget; }
    SelHttpResponse getSelector() const { return m_pSelector; }

private:
    HttpRequest() = default;

    std::string m_url;
    Type m_type = Type::Get;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_tag;
    void* m_pUserData = nullptr;
    Object* m_pTarget = nullptr;
    SelHttpResponse m_pSelector = nullptr;
};

} // namespace engine
