/*
 * Claims touches while it is visible, except those inside a circle, which it moves to the circle's
 * centre and lets pass. Touch handling is switched on in onEnter and off in onExit.
 */
#include "src/ui/HXBlockTouchLayer.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"

#include <cmath>

HXBlockTouchLayer* HXBlockTouchLayer::create(const engine::Color4B& colour) {
    auto* layer = new HXBlockTouchLayer();
    if (!layer->initWithColor(colour)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void HXBlockTouchLayer::onEnter() {
    engine::LayerColor::onEnter();
    setIsTouchEnabled(true);
}

void HXBlockTouchLayer::onExit() {
    setIsTouchEnabled(false);
    engine::LayerColor::onExit();
}

void HXBlockTouchLayer::registerWithTouchDispatcher() {
    // The last argument makes the delegate swallow what it claims, which keeps the touch from the
    // nodes below.
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), true);
}

void HXBlockTouchLayer::setTouchRange(const engine::Point& centre, float radius) {
    m_holeCentre = centre;
    m_fHoleRadius = radius;
}

bool HXBlockTouchLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || (getParent() && !getParent()->isVisible()) || m_bPassThrough) return false;
    const engine::Point d = touch->getLocation() - m_holeCentre;
    // With the initial radius of 0 every distance passes this test, so there is no hole until
    // setTouchRange is called.
    if (std::sqrt(d.lengthSquared()) >= m_fHoleRadius) return true;
    // Inside the hole: the nodes below get the touch on the hole's centre.
    const engine::Point centre = engine::Director::sharedDirector()->convertToUI(m_holeCentre);
    // The centre is converted because a touch stores UI coordinates, while the hole is kept in GL
    // points.
    touch->setTouchInfo(touch->getID(), centre.x, centre.y);
    touch->setBlocked(0);
    return false;
}
