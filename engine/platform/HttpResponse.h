#pragma once

#include "engine/base/Object.h"
#include "engine/platform/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

// The answer to one request, made on the rendering thread: whether the
// transfer succeeded (a 2xx status), the status code (0 when no answer
// came), the body and libcurl's error text.
class HttpResponse : public Object {
public:
    // Retains request.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return m_pRequest; }
    bool isSucceed() const { return m_bSucceed; }
    long getResponseCode() const { return m_nResponseCode; }
    std::vector<char>* getResponseData() { return &m_data; }
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeed) { m_bSucceed = succeed; }
    void setResponseCode(long code) { m_nResponseCode = code; }
    void setResponseData(std::vector<char>&& data) { m_data = std::move(data); }
    void setErrorBuffer(const std::string& error) { m_error = error; }

private:
    HttpRequest* m_pRequest;
    bool m_bSucceed = false;
    long m_nResponseCode = 0;
    std::vector<char> m_data;
    std::string m_error;
};

} // namespace engine
