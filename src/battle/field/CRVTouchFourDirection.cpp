/*
 * Turns the begin, move and end events of one touch into calls to the virtual hooks that
 * subclasses override. The begin handler stores the starting point and sets both flags, a far
 * enough move clears the click candidate, and the end handler clicks only while that flag still
 * stands.
 */
#include "src/battle/field/CRVTouchFourDirection.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"

#include <cmath>

float CRVTouchFourDirection::frameWidth() {
    engine::Director* director = engine::Director::sharedDirector();
    if (engine::GLView* view = director->getOpenGLView()) return view->getFrameSize().width;
    return director->getWinSize().width;
}

bool CRVTouchFourDirection::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!getEnableLuaTouch() || !satisfyTouchCondition()) return false;
    if (!containsTouchLocation(touch)) return false;
    m_touchDown = touch->getLocationInView();
    m_bIsTouched = true;
    m_bClickCandidate = true;
    return true;
}

void CRVTouchFourDirection::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!satisfyTouchCondition() || !m_bIsTouched) return;
    const engine::Point location = touch->getLocationInView();
    // Distance runs from the touch-down point, not the previous move, so a continuing drag calls
    // its hook on each further move event.
    if (!(m_touchDown.distance(location) > 0.01f * frameWidth())) return;
    // Cleared before the drag condition is asked, so a refused drag does not end as a click.
    m_bClickCandidate = false;
    if (!satisfyDragCondition()) return;
    const float dx = location.x - m_touchDown.x;
    const float dy = location.y - m_touchDown.y;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0)
            dragLeft(touch, 0);
        else
            dragRight(touch, 0);
    } else if (dy < 0) {
        dragUp(touch, 0);
    } else {
        dragDown(touch, 0);
    }
}

void CRVTouchFourDirection::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!satisfyTouchCondition() || !m_bIsTouched || !m_bClickCandidate) return;
    click(touch, 0.0f);
    m_bIsTouched = false;
    m_bClickCandidate = false;
}
