/*
 * Carries calls from other threads to the one that runs updata(), first in, first out. Pushing
 * fills in a message and appends it under the mutex; each updata() takes at most one message and
 * runs it. The data pointer is passed through untouched, so it must stay valid until the call, and
 * the function called deals with its release.
 */
#include "src/core/message/ZRNMessageManager.h"

std::deque<ZRNMessage>* ZRNMessageManager::m_pMessageQueue = nullptr;
std::mutex ZRNMessageManager::m_tMessageMutex;
std::atomic<std::thread::id> ZRNMessageManager::s_runner;

void ZRNMessageManager::init() {
    s_runner = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_tMessageMutex);
    if (!m_pMessageQueue) m_pMessageQueue = new std::deque<ZRNMessage>();
}

bool ZRNMessageManager::isRunnerThread() {
    const std::thread::id runner = s_runner;
    // A default id means init() has not run yet; until then every thread counts as the runner.
    return runner == std::thread::id() || runner == std::this_thread::get_id();
}

void ZRNMessageManager::append(const ZRNMessage& message) {
    std::lock_guard<std::mutex> lock(m_tMessageMutex);
    // A push before the director exists still finds a queue.
    if (!m_pMessageQueue) m_pMessageQueue = new std::deque<ZRNMessage>();
    m_pMessageQueue->push_back(message);
}

void ZRNMessageManager::pushMessage(engine::Object* target, ZRNMessageMemberFunc memberFunc, void* data) {
    ZRNMessage message;
    message.target = target;
    message.memberFunc = memberFunc;
    message.data = data;
    // The target is retained before the message is queued, because the runner may take it and
    // release the target as soon as append() unlocks.
    if (target) target->retain();
    append(message);
}

void ZRNMessageManager::pushMessage(ZRNMessageFunc func, void* data) {
    ZRNMessage message;
    message.func = func;
    message.data = data;
    append(message);
}

void ZRNMessageManager::updata() {
    ZRNMessage message;
    {
        // The lock covers just the removal. The call below runs unlocked, so it may push further
        // messages without locking the mutex twice; those wait for a later updata().
        std::lock_guard<std::mutex> lock(m_tMessageMutex);
        if (!m_pMessageQueue || m_pMessageQueue->empty()) return;
        message = m_pMessageQueue->front();
        m_pMessageQueue->pop_front();
    }
    if (message.target) {
        if (message.memberFunc) (message.target->*message.memberFunc)(message.data);
        // This balances the retain made on pushing, even when no member function was given.
        message.target->release();
    } else if (message.func) {
        message.func(message.data);
    }
}

void ZRNMessageManager::purge() {
    std::lock_guard<std::mutex> lock(m_tMessageMutex);
    delete m_pMessageQueue;
    m_pMessageQueue = nullptr;
}

std::size_t ZRNMessageManager::size() {
    std::lock_guard<std::mutex> lock(m_tMessageMutex);
    return m_pMessageQueue ? m_pMessageQueue->size() : 0;
}
