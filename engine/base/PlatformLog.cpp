/*
 * Sends log lines either to an installed sink or to standard error, and has a separate path for
 * signal handlers. printf formats and hands over to write, which picks the target; the sink slot
 * is guarded by one mutex. The signal path shares only the priority letters with them and keeps
 * its descriptor in an atomic.
 */
#include "engine/base/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
PlatformLog::Sink& sinkSlot() {
    static PlatformLog::Sink sink;
    return sink;
}
const char* priorityLetter(int priority) {
    switch (priority) {
    case PlatformLog::Verbose:
        return "V";
    case PlatformLog::Debug:
        return "D";
    case PlatformLog::Info:
        return "I";
    case PlatformLog::Warn:
        return "W";
    case PlatformLog::Error:
        return "E";
    case PlatformLog::Fatal:
        return "F";
    default:
        return "?";
    }
}
} // namespace

void PlatformLog::write(int priority, const char* tag, const char* text) {
    Sink sink;
    {
        // The sink is copied under the lock and called after it is released, so a sink may itself
        // log or call setSink without deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(priority, tag ? tag : "", text ? text : "");
        return;
    }
    std::fprintf(stderr, "%s/%s: %s\n", priorityLetter(priority), tag ? tag : "", text ? text : "");
}

void PlatformLog::printf(int priority, const char* tag, const char* fmt, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, fmt);
    // Text beyond 4095 characters is cut; the last byte holds the terminator.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    write(priority, tag, buffer);
}

namespace {
std::atomic<int> g_signalSafeFd{2};
}

void PlatformLog::writeFromSignal(int priority, const char* tag, const char* text) {
    char line[kMaxSignalSafeLine + 2];
    int n = 0;
    const auto put = [&line, &n](const char* part) {
        // A null part adds nothing. Parts stop at kMaxSignalSafeLine bytes, which leaves room in
        // the array for the line end.
        for (; part && *part && n < kMaxSignalSafeLine; ++part)
            line[n++] = *part;
    };
    put(priorityLetter(priority));
    put("/");
    put(tag);
    put(": ");
    put(text);
    line[n++] = '\n';
    const ssize_t written =
        ::write(g_signalSafeFd.load(std::memory_order_relaxed), line, static_cast<size_t>(n));
    (void)written;
}

int PlatformLog::setSignalSafeDescriptor(int fd) {
    return g_signalSafeFd.exchange(fd);
}

PlatformLog::Sink PlatformLog::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    Sink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

} // namespace engine
