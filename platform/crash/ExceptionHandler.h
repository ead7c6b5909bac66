#pragma once

#include "platform/crash/MinidumpDescriptor.h"

#include <csignal>

namespace crash {

// Catches fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) on the
// crashing thread's alternate stack (engine::ensureThreadSignalStack), writes a minidump into the
// descriptor's folder and then calls the callback with the descriptor (its path names the dump), the context
// and whether the dump was written. Afterwards the previous handlers are restored and the signal takes its
// course. One handler is installed at a time; a newer one replaces an older one.
class ExceptionHandler {
public:
    using MinidumpCallback = bool (*)(const MinidumpDescriptor& descriptor, void* context, bool succeeded);

    ExceptionHandler(const MinidumpDescriptor& descriptor, MinidumpCallback callback, void* context,
                     bool installHandlers);
    ~ExceptionHandler();
    ExceptionHandler(const ExceptionHandler&) = delete;
    ExceptionHandler& operator=(const ExceptionHandler&) = delete;

    const MinidumpDescriptor& descriptor() const { return m_descriptor; }
    bool isInstalled() const { return m_bInstalled; }
    // The handler that currently receives crashes, or null.
    static ExceptionHandler* current();

    // Writes the dump and calls the callback; answers the callback's answer.
    bool handleSignal(int signal, siginfo_t* info, void* ucontext);

private:
    void install();
    void uninstall();

    MinidumpDescriptor m_descriptor;
    MinidumpCallback m_callback;
    void* m_context;
    bool m_bInstalled = false;
};

} // namespace crash
