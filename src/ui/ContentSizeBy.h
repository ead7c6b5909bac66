#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

// Grows the target's content size by a delta: size = start + delta * t.
class ContentSizeBy : public engine::IntervalAction {
public:
    static ContentSizeBy* create(float duration, const engine::Size& delta);
    bool initWithDuration(float duration, const engine::Size& delta);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::FiniteTimeAction* reverse() override;

    const engine::Size& getDelta() const { return m_delta; }

protected:
    engine::Size m_delta;
    // The target's content size when the action last started.
    engine::Size m_startSize;
};
