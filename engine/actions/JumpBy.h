#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by a delta in a number of parabolic jumps of a height.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned jumps);
    bool initWithDuration(float duration, const Point& delta, float height, unsigned jumps);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    const Point& getDelta() const { return m_delta; }
    float getHeight() const { return m_height; }
    unsigned getJumps() const { return m_nJumps; }
    const Point& getStartPosition() const { return m_startPosition; }

protected:
    Point m_startPosition;
    Point m_delta;
    float m_height = 0;
    unsigned m_nJumps = 0;
};

} // namespace engine
