#pragma once

namespace engine {

// Every engine time reading comes from here, so that a host or a test can
// run on a virtual clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, monotonic.
    virtual double now() const = 0;
    // Wall-clock milliseconds (seconds * 1000 + microseconds / 1000).
    virtual double wallMilliseconds() const = 0;

    // The clock in use (a SystemClock until one is installed).
    static Clock* current();
    // Installs a clock (not owned); null restores the system clock.
    static void setCurrent(Clock* clock);
};

class SystemClock : public Clock {
public:
    double now() const override;
    double wallMilliseconds() const override;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0) : m_now(start) {}
    double now() const override { return m_now; }
    double wallMilliseconds() const override { return m_wallBase + m_now * 1000.0; }
    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }
    void setWallBase(double ms) { m_wallBase = ms; }

private:
    double m_now;
    double m_wallBase = 0;
};

} // namespace engine
