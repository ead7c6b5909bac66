/*
 * Runs HTTP requests one at a time on a worker thread, reusing one curl handle, and passes the
 * answers back to the thread that calls dispatchResponses. A request goes from send into
 * m_pending, through perform on the worker, into m_done, and out through deliver, which calls its
 * target. The reference taken in send travels with it and is dropped after delivery or in the
 * destructor. m_mutex guards both queues but is not held during a transfer or a callback.
 */
#include "engine/platform/HttpClient.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

HttpClient* s_instance = nullptr;

// Passed to both curl callbacks as their user pointer; it lives on perform's stack for the length
// of the transfer.
struct Transfer {
    CURL* curl;
    std::vector<char>* body;
    const std::atomic<bool>* stop;
    bool tooLong = false;
};

std::atomic<bool> s_stopping{false};

// The most room an announced length reserves before the bytes come.
constexpr curl_off_t kMaxReservedBytes = 1024 * 1024;

// Room for the length the answer announces, so that the body grows once.
void reserveAnnounced(const Transfer& transfer) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return;
    if (length > 0) transfer.body->reserve(static_cast<std::size_t>(std::min(length, kMaxReservedBytes)));
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before copying, so a body of exactly the limit still passes. Returning 0 for a
    // non-empty block makes curl abort with a write error, and tooLong lets perform name the real
    // cause.
    if (transfer->body->size() + bytes > HttpClient::maxResponseBytes()) {
        transfer->tooLong = true;
        return 0;
    }
    // No capacity means that nothing has been stored yet. An announced 5000000 bytes reserves only
    // 1048576; the rest grows as data really arrives.
    if (transfer->body->capacity() == 0) reserveAnnounced(*transfer);
    transfer->body->insert(transfer->body->end(), data, data + bytes);
    return bytes;
}

// Abandons the transfer when the client is going away.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

curl_slist* headerList(const std::vector<std::string>& headers) {
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    return list;
}

} // namespace

std::size_t HttpClient::maxResponseBytes() {
    return limits::kMaxFileBytes;
}

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void HttpClient::dispatchResponses() {
    if (s_instance) s_instance->deliver();
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // An earlier instance's destructor leaves this true; unless it is cleared before the worker
    // starts, checkStop would abandon the new client's transfers.
    s_stopping = false;
    m_worker.start([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    s_stopping = true;
    m_wake.notify_all();
    m_worker.join();
    // With the worker joined, the queues need no lock. A request whose transfer was abandoned is
    // already in m_done, so it is released once, there.
    for (HttpRequest* request : m_pending)
        request->release();
    for (Result& result : m_done)
        result.request->release();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nUndelivered;
    if (m_pending.size() >= kMaxPendingRequests) {
        log("HttpClient: too many requests waiting, %s refused", request->getUrl().c_str());
        // A refused request keeps its reference and its count until deliver, like any other, but
        // its answer can overtake those of requests still waiting.
        m_done.push_back({request, false, 0, {}, "too many requests waiting"});
        m_bAnswered = true;
        return;
    }
    m_pending.push_back(request);
    m_wake.notify_one();
}

bool HttpClient::hasWork() {
    return m_nUndelivered.load() > 0;
}

void HttpClient::workerLoop() {
    CURL* curl = curl_easy_init();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_bStop || !m_pending.empty(); });
        if (m_bStop) break;
        HttpRequest* request = m_pending.front();
        m_pending.pop_front();
        lock.unlock();
        Result result = perform(curl, request);
        lock.lock();
        m_done.push_back(std::move(result));
        m_bAnswered = true;
    }
    lock.unlock();
    if (curl) curl_easy_cleanup(curl);
}

HttpClient::Result HttpClient::perform(void* handle, HttpRequest* request) {
    Result result{request, false, 0, {}, {}};
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        result.error = "can not init curl";
        return result;
    }
    // Clears the previous request's options, such as its POST body and headers, while curl keeps
    // its open connections for reuse.
    curl_easy_reset(curl);
    char error[CURL_ERROR_SIZE] = {0};
    Transfer transfer{curl, &result.body, &s_stopping};
    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Curl calls the progress function only when this is 0, and checkStop depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (m_nConnectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_nConnectTimeout));
    if (m_nReadTimeout > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(m_nReadTimeout));
    if (request->getRequestType() == HttpRequest::Type::Post) {
        const std::vector<char>& data = request->getRequestData();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.data());
    }
    curl_slist* headers = headerList(request->getHeaders());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (headers) curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        result.error = transfer.tooLong ? "response too long" : (error[0] ? error : curl_easy_strerror(code));
        result.body.clear();
    } else {
        // A completed transfer with another status keeps its body: a 404 gives succeed false,
        // "HTTP status 404" and the page the server sent.
        result.succeed = result.code >= 200 && result.code < 300;
        if (!result.succeed) result.error = "HTTP status " + std::to_string(result.code);
    }
    return result;
}

void HttpClient::deliver() {
    if (!m_bAnswered.load()) return;
    std::deque<Result> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue lets the targets run without the lock, so a callback may call
        // send.
        done.swap(m_done);
        m_bAnswered = false;
        m_nUndelivered -= done.size();
    }
    for (Result& result : done) {
        auto* response = new HttpResponse(result.request);
        response->setSucceed(result.succeed);
        response->setResponseCode(result.code);
        response->setResponseData(std::move(result.body));
        response->setErrorBuffer(result.error);
        HttpRequest* request = result.request;
        Object* target = request->getTarget();
        SelHttpResponse selector = request->getSelector();
        if (target && selector) (target->*selector)(this, response);
        response->release();
        // Released after the call, because the request's reference may be all that keeps the
        // target alive.
        request->release();
    }
}

} // namespace engine
