/*
 * Formats a log line, writes it to the platform log, then passes it to an optional hook kept
 * behind a mutex.
 */
#include "engine/base/Log.h"

#include "engine/base/PlatformLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
LogHook& hookSlot() {
    static LogHook hook;
    return hook;
}
} // namespace

void log(const char* fmt, ...) {
    // The extra byte holds the terminator; vsnprintf cuts longer text at kMaxLogLength bytes.
    std::vector<char> buffer(kMaxLogLength + 1);
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    va_end(args);
    PlatformLog::write(PlatformLog::Debug, "engine", buffer.data());
    LogHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        // The hook is copied under the lock and called outside it, so it may call setLogHook()
        // without deadlocking.
        hook = hookSlot();
    }
    if (hook) {
        hook(buffer.data());
        hook("\n");
    }
}

LogHook setLogHook(LogHook hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    LogHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

} // namespace engine
