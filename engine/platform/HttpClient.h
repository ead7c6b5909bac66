#pragma once

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The engine's HTTP client: requests are sent from the rendering thread,
// one worker thread performs them in order with libcurl (http and https
// only), and every answer is handed to its request's target on the
// rendering thread, from dispatchResponses, which the director runs every
// logic step and every paused frame. Plain http carries no protection; a
// caller that needs it uses https, whose peer libcurl verifies.
class HttpClient {
public:
    // Requests waiting for the worker; a send beyond this fails at once
    // (its answer, with no status, still arrives on the rendering thread).
    static constexpr std::size_t kMaxPendingRequests = 4096;
    // Bodies longer than this are refused (the transfer fails).
    static std::size_t maxResponseBytes();

    static HttpClient* getInstance();
    // Stops the worker (a transfer in progress is abandoned) and releases
    // every request and answer not yet delivered, without calling targets.
    static void destroyInstance();
    // Delivers the answers that have arrived; nothing without an instance.
    static void dispatchResponses();

    // Retains request until its answer has been delivered.
    void send(HttpRequest* request);
    // Seconds; 0 leaves libcurl's default.
    void setTimeoutForConnect(int seconds) { m_nConnectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_nConnectTimeout; }
    // Seconds for a whole transfer; 0 means no limit.
    void setTimeoutForRead(int seconds) { m_nReadTimeout = seconds; }
    int getTimeoutForRead() const { return m_nReadTimeout; }

    // Whether a request is waiting, running or has an answer to deliver.
    bool hasWork();

private:
    struct Result {
        HttpRequest* request;
        bool succeed;
        long code;
        std::vector<char> body;
        std::string error;
    };

    HttpClient();
    ~HttpClient();
    void workerLoop();
    Result perform(void* curl, HttpRequest* request);
    void deliver();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HttpRequest*> m_pending;
    std::deque<Result> m_done;
    // Read every frame without the lock, so that polling an idle client
    // never makes the worker wait for the mutex: the requests sent and not
    // yet handed over, and whether m_done holds anything (written only
    // under the lock).
    std::atomic<std::size_t> m_nUndelivered{0};
    std::atomic<bool> m_bAnswered{false};
    bool m_bStop = false;
    int m_nConnectTimeout = 30;
    int m_nReadTimeout = 60;
    Thread m_worker;
};

} // namespace engine
