/*
 * Supplies the replaceable current clock and the system readings behind the default one.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <sys/time.h>

namespace engine {

namespace {
SystemClock g_systemClock;
Clock* g_current = nullptr;
} // namespace

Clock* Clock::current() {
    return g_current ? g_current : &g_systemClock;
}

void Clock::setCurrent(Clock* clock) {
    g_current = clock;
}

double SystemClock::now() const {
    using namespace std::chrono;
    // steady_clock does not jump when the system time is set, so differences between readings stay
    // usable; wallMilliseconds can jump.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wallMilliseconds() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
}

} // namespace engine
