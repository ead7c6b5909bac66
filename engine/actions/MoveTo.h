#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the target to a position; the delta is taken at every start.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    // A move back to where the target was when this action last started.
    FiniteTimeAction* reverse() override;

    const Point& getEndPosition() const { return m_endPosition; }

protected:
    Point m_endPosition;
};

} // namespace engine
