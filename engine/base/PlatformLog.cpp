#include "engine/base/PlatformLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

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
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    write(priority, tag, buffer);
}

PlatformLog::Sink PlatformLog::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    Sink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

} // namespace engine
