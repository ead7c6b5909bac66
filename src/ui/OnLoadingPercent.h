#pragma once

// A switchable redraw of the running scene, at most every 0.1 s of
// processor time, for long loading loops that block the frame.
class OnLoadingPercent {
public:
    static void setEnable(bool enable) { m_bEnable = enable; }
    static bool isEnabled() { return m_bEnable; }
    // Draws the running scene when enabled, due and the scene is visible.
    static void refreshLoading();

    // The processor clock in seconds (tests give their own; null restores
    // the system's).
    using Clock = float (*)();
    static void setClock(Clock clock);

private:
    static bool m_bEnable;
    static float s_fLastRedraw;
    static Clock s_clock;
};
