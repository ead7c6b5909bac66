#pragma once

#include "src/battle/units/CRVHenshin.h"

// The timed transformation of the heroes: the three phases end at
// cumulative times since the start, and each step passes every transition
// whose time has come, in order.
class CRVTimeLimitHenshin : public CRVHenshin {
public:
    // --- virtual, in slot order ---
    // The base init; the three ends and the elapsed time 0.
    void init() override;
    // The base run, not paused, from time 0.
    void run() override;
    // Advances the elapsed time while running and not paused; a callback
    // that pauses the state ends the step.
    virtual void stepHenshin(float dt);
    // Pauses; a second call resumes.
    virtual void pause() { m_bPaused = !m_bPaused; }
    // Jumps to the end, passing every transition not yet passed (only
    // while running and not paused).
    virtual void stop();

    // Prepare, keeping and cancel times, one after the other.
    void setTime(float prepare, float keep, float cancel);
    void setPrepareEnd(float seconds) { m_fPrepareEnd = seconds; }
    void setKeepingEnd(float seconds) { m_fKeepingEnd = seconds; }
    void setCancelEnd(float seconds) { m_fCancelEnd = seconds; }
    float getPrepareEnd() const { return m_fPrepareEnd; }
    float getKeepingEnd() const { return m_fKeepingEnd; }
    float getCancelEnd() const { return m_fCancelEnd; }
    float getElapsed() const { return m_fElapsed; }
    bool isPaused() const { return m_bPaused; }

private:
    float m_fPrepareEnd = 0;
    float m_fKeepingEnd = 0;
    float m_fCancelEnd = 0;
    float m_fElapsed = 0;
    bool m_bPaused = false;
};
