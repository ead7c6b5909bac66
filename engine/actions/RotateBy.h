#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Rotates the target by an angle in degrees (clockwise for positive).
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngle);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    float getAngle() const { return m_fAngle; }
    float getStartAngle() const { return m_fStartAngle; }

protected:
    float m_fAngle = 0;
    float m_fStartAngle = 0;
};

} // namespace engine
