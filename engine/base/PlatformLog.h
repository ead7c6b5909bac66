#pragma once

#include <functional>
#include <string>

namespace engine {

// Stand-in for the Android log: priority, tag and text. Lines go to
// standard error unless a sink is installed (tests capture them).
class PlatformLog {
public:
    enum Priority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };
    using Sink = std::function<void(int priority, const char* tag, const char* text)>;

    static void write(int priority, const char* tag, const char* text);
    static void printf(int priority, const char* tag, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    // Installs a sink; an empty one restores standard error. Returns the previous.
    static Sink setSink(Sink sink);

    // For a signal handler: writes "P/tag: text" and a line end with one
    // write(2) to the signal-safe descriptor (standard error unless set),
    // taking no lock, allocating nothing and calling no sink. Longer texts
    // are cut at kMaxSignalSafeLine bytes.
    static void writeFromSignal(int priority, const char* tag, const char* text);
    static constexpr int kMaxSignalSafeLine = 1024;
    // The descriptor writeFromSignal writes to (tests read it from a pipe);
    // answers the previous one.
    static int setSignalSafeDescriptor(int fd);
};

} // namespace engine
