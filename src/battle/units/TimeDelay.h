#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <functional>

// A countdown in animation frames that its owner ticks and that runs its
// callback once when the frames are spent. It carries a data object
// (retained) for the callback. The owner keeps the delay and is its
// target; the delay does not keep the owner alive.
class TimeDelay : public engine::Object {
public:
    using Callback = std::function<void(TimeDelay*)>;

    // Autoreleased and running.
    static TimeDelay* create(Callback callback, float frames, engine::Object* data);

    // Spends frames; past zero it stops and runs the callback.
    void tick(float frames);
    bool isRunning() const { return m_bRunning; }
    float getRemainingFrames() const { return m_fRemaining; }
    engine::Object* getData() const { return m_data.get(); }

private:
    TimeDelay() = default;

    Callback m_callback;
    float m_fRemaining = 0;
    bool m_bRunning = false;
    engine::RefPtr<engine::Object> m_data;
};
