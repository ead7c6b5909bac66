#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Moves a progress timer's percentage from its value at the start to a
// target value. Other targets are left alone.
class ProgressTo : public IntervalAction {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    float getTo() const { return m_fTo; }
    float getFrom() const { return m_fFrom; }

protected:
    float m_fTo = 0;
    float m_fFrom = 0;
};

} // namespace engine
