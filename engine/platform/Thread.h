#pragma once

#include <functional>
#include <thread>

namespace engine {

// A worker thread whose work runs inside its own autorelease pool; the
// thread's pool manager is purged when the work returns.
class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the work; false when a thread is already running.
    bool start(std::function<void()> work);
    // Waits for the work to finish (nothing when not started).
    void join();
    bool isJoinable() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

} // namespace engine
