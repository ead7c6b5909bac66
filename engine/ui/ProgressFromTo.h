#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Moves a progress timer's percentage from one given value to another;
// the reverse runs the other way. Other targets are left alone.
class ProgressFromTo : public IntervalAction {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool initWithDuration(float duration, float fromPercent, float toPercent);

    Object* copyWithZone(CopyZone* zone) override;
    FiniteTimeAction* reverse() override;
    void update(float t) override;

    float getTo() const { return m_fTo; }
    float getFrom() const { return m_fFrom; }

protected:
    float m_fTo = 0;
    float m_fFrom = 0;
};

} // namespace engine
