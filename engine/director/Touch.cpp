/*
 * Keeps one finger's start, previous and current points in view coordinates and converts them to
 * GL points only when asked.
 */
#include "engine/director/Touch.h"

#include "engine/director/Director.h"

namespace engine {

namespace {
Point toGL(const Point& viewPoint) {
    Director* director = Director::existingDirector();
    return director ? director->convertToGL(viewPoint) : viewPoint;
}
} // namespace

void Touch::setTouchInfo(int id, float x, float y) {
    m_nId = id;
    m_prevPoint = m_point;
    m_point = Point(x, y);
    // The first call has no earlier point, so a touch that starts at (10, 20) has a delta of (0,
    // 0).
    if (!m_bStartPointCaptured) {
        m_startPoint = m_point;
        m_prevPoint = m_point;
        m_bStartPointCaptured = true;
    }
}

Point Touch::getLocation() const {
    return toGL(m_point);
}

Point Touch::getPreviousLocation() const {
    return toGL(m_prevPoint);
}

Point Touch::getStartLocation() const {
    return toGL(m_startPoint);
}

Point Touch::getDelta() const {
    return getLocation() - getPreviousLocation();
}

} // namespace engine
