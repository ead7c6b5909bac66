#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

// A cubic curve: two control points and an end point.
struct BezierConfig {
    Point endPosition;
    Point controlPoint1;
    Point controlPoint2;
};

// The cubic Bezier value at t of the points a, b, c, d.
float bezierAt(float a, float b, float c, float d, float t);

// Moves the target along a cubic curve relative to its start position.
class BezierBy : public IntervalAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // end = -end, control 1 = control 2 - end, control 2 = control 1 - end.
    FiniteTimeAction* reverse() override;

    // The relative curve.
    const BezierConfig& getConfig() const { return m_config; }
    const Point& getStartPosition() const { return m_startPosition; }

protected:
    static BezierConfig reversed(const BezierConfig& config);

    BezierConfig m_config;
    Point m_startPosition;
};

} // namespace engine
