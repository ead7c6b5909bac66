#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by a delta: position = start + delta * t.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    const Point& getPositionDelta() const { return m_positionDelta; }
    // The target's position when the action last started.
    const Point& getStartPosition() const { return m_startPosition; }

protected:
    Point m_positionDelta;
    Point m_startPosition;
};

} // namespace engine
