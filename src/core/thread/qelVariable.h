#pragma once

#include <mutex>

// A value with its own mutex. lock and unLock take and give the mutex only
// when locking was enabled at construction; set assigns under the lock.
template <class T> class qelVariable {
public:
    explicit qelVariable(T value = T(), bool lockEnabled = true)
        : m_value(value), m_bLockEnabled(lockEnabled) {}
    qelVariable(const qelVariable&) = delete;
    qelVariable& operator=(const qelVariable&) = delete;

    void lock() {
        if (m_bLockEnabled) m_mutex.lock();
    }
    void unLock() {
        if (m_bLockEnabled) m_mutex.unlock();
    }
    void set(T value) {
        lock();
        m_value = value;
        unLock();
    }
    T get() {
        lock();
        T value = m_value;
        unLock();
        return value;
    }
    // The value itself; the caller holds the lock.
    T& value() { return m_value; }
    bool isLockEnabled() const { return m_bLockEnabled; }

private:
    T m_value;
    bool m_bLockEnabled;
    std::mutex m_mutex;
};
