#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// One finger on the view. Locations "in view" are design points with the
// origin at the top left; the plain forms are GL points (origin at the
// bottom left).
class Touch : public Object {
public:
    Touch() = default;

    int getID() const { return m_nId; }
    // Moves the touch to (x, y) in view; the first call also sets the start
    // and previous locations.
    void setTouchInfo(int id, float x, float y);

    const Point& getLocationInView() const { return m_point; }
    const Point& getPreviousLocationInView() const { return m_prevPoint; }
    const Point& getStartLocationInView() const { return m_startPoint; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    // getLocation() - getPreviousLocation()
    Point getDelta() const;

private:
    int m_nId = 0;
    bool m_bStartPointCaptured = false;
    Point m_startPoint;
    Point m_point;
    Point m_prevPoint;
};

} // namespace engine
