#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

// Jumps the target to a position. getDelta answers the position until the
// first start and the jump computed at the last start afterwards.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, unsigned jumps);
    bool initWithDuration(float duration, const Point& position, float height, unsigned jumps);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() override;

    const Point& getEndPosition() const { return m_endPosition; }

protected:
    Point m_endPosition;
};

} // namespace engine
