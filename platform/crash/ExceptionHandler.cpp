#include "platform/crash/ExceptionHandler.h"

#include "platform/crash/MinidumpWriter.h"

#include "engine/base/SignalStack.h"

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace crash {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

std::atomic<ExceptionHandler*> g_current{nullptr};
struct sigaction g_previous[kSignalCount];
bool g_previousSaved = false;

std::atomic<bool> g_handling{false};

void restorePrevious() {
    if (!g_previousSaved) return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_previousSaved = false;
}

void onSignal(int signal, siginfo_t* info, void* ucontext) {
    ExceptionHandler* handler = g_current.load();
    // Only the first crash is reported; a crash inside the report, or on a
    // second thread meanwhile, goes to the previous handlers.
    bool expected = false;
    if (handler && g_handling.compare_exchange_strong(expected, true))
        handler->handleSignal(signal, info, ucontext);
    restorePrevious();
    // A signal sent by a process (abort, kill) does not come back on its
    // own: send it again. A fault repeats when the instruction runs again.
    if (info && info->si_code <= 0) syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
}

} // namespace

ExceptionHandler::ExceptionHandler(const MinidumpDescriptor& descriptor, MinidumpCallback callback,
                                   void* context, bool installHandlers)
    : m_descriptor(descriptor), m_callback(callback), m_context(context) {
    if (installHandlers) install();
}

ExceptionHandler::~ExceptionHandler() {
    uninstall();
}

ExceptionHandler* ExceptionHandler::current() {
    return g_current.load();
}

void ExceptionHandler::install() {
    ExceptionHandler* previous = g_current.load();
    if (previous) previous->uninstall();
    MinidumpWriter::prepare();
    // The other threads of the system make their own when they start.
    engine::ensureThreadSignalStack();
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_previousSaved = true;
    g_handling.store(false);
    g_current.store(this);
    m_bInstalled = true;
}

void ExceptionHandler::uninstall() {
    if (!m_bInstalled) return;
    m_bInstalled = false;
    if (g_current.load() != this) return;
    g_current.store(nullptr);
    restorePrevious();
}

bool ExceptionHandler::handleSignal(int signal, siginfo_t* info, void* ucontext) {
    m_descriptor.updatePath();
    const bool written =
        MinidumpWriter::write(m_descriptor.path(), signal, info, static_cast<ucontext_t*>(ucontext));
    return m_callback ? m_callback(m_descriptor, m_context, written) : written;
}

} // namespace crash
