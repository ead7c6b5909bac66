#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <cstdint>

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

    // (added by the system) Set by a delegate that refuses a touch-began
    // and wants the handlers below it kept from the touch; the dispatcher
    // reads and clears it after each delegate.
    uint8_t getBlocked() const { return m_blocked; }
    void setBlocked(uint8_t blocked) { m_blocked = blocked; }

private:
    int m_nId = 0;
    bool m_bStartPointCaptured = false;
    Point m_startPoint;
    Point m_point;
    Point m_prevPoint;
    uint8_t m_blocked = 0;
};

} // namespace engine
