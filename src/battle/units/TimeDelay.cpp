/*
 * Counts down the frames its owner hands in and runs a callback once they are overspent.
 */
#include "src/battle/units/TimeDelay.h"

TimeDelay* TimeDelay::create(Callback callback, float frames, engine::Object* data) {
    auto* delay = new TimeDelay();
    delay->m_callback = std::move(callback);
    delay->m_fRemaining = frames;
    delay->m_bRunning = true;
    delay->m_data.reset(data);
    delay->autorelease();
    return delay;
}

void TimeDelay::tick(float frames) {
    if (!m_bRunning) return;
    m_fRemaining -= frames;
    // Exactly 0 is not yet past the end: a delay of 3 ticked by 1 fires on the fourth tick.
    if (m_fRemaining >= 0) return;
    m_bRunning = false;
    // The callback may drop the owner's reference, so the delay holds itself until the call
    // returns.
    engine::RefPtr<TimeDelay> keep(this);
    if (m_callback) m_callback(this);
}
