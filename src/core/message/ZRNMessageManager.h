#pragma once

#include "src/core/message/ZRNMessage.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

// The main-thread message queue: any thread pushes, the rendering thread
// runs one message per logic step (and one per paused frame).
class ZRNMessageManager {
public:
    // Also makes the calling thread the one that runs the queue.
    static void init();
    // Whether the calling thread runs the queue (true while no thread
    // does yet): a step it queues runs only after it returns.
    static bool isRunnerThread();
    // Retains the target (on the pushing thread) and appends the message.
    static void pushMessage(engine::Object* target, ZRNMessageMemberFunc memberFunc, void* data);
    static void pushMessage(ZRNMessageFunc func, void* data);
    // Runs the oldest message, if any, outside the lock; a target is
    // released after its call.
    static void updata();
    // Drops the queue without running or releasing what is left.
    static void purge();
    static std::size_t size();

private:
    static void append(const ZRNMessage& message);

    static std::deque<ZRNMessage>* m_pMessageQueue;
    static std::mutex m_tMessageMutex;
    static std::atomic<std::thread::id> s_runner;
};
