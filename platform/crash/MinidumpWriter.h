#pragma once

#include <csignal>
#include <ucontext.h>

namespace crash {

// Writes a minidump of the calling thread while a fatal signal is handled:
// header, stream directory, thread list (the crashing thread's context and
// the top of its stack), module list, exception and system information.
// Uses system calls only, no allocation.
class MinidumpWriter {
public:
    // Gathers what cannot be asked for safely during a crash (processor
    // count, kernel release). Call before handlers are installed.
    static void prepare();
    // Most bytes of the crashing thread's stack kept in the dump.
    static constexpr unsigned long kStackExcerpt = 32 * 1024;

    static bool write(const char* path, int signal, const siginfo_t* info, const ucontext_t* context);
};

} // namespace crash
