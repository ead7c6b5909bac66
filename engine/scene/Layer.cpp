/*
 * Ties touch and key registration to the time the layer is running. The enabled flags only record
 * what is wanted: onEnter() and onExit() act on them, and a setter called on a running layer
 * applies the change at once. The dispatchers are looked up through the director on each use, and
 * without a director the step is skipped.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/TouchDispatcher.h"

namespace engine {

namespace {
TouchDispatcher* touchDispatcher() {
    Director* director = Director::existingDirector();
    return director ? director->getTouchDispatcher() : nullptr;
}

KeypadDispatcher* keypadDispatcher() {
    Director* director = Director::existingDirector();
    return director ? director->getKeypadDispatcher() : nullptr;
}
} // namespace

// No such step is needed for touches, since a registered layer is held by the touch dispatcher's
// reference.
Layer::~Layer() {
    // Keypad delegates are not retained: never leave a dangling one.
    if (KeypadDispatcher* keypad = keypadDispatcher()) keypad->removeDelegate(this);
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!ColorNode::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    // Takes the window size at this moment; the layer does not follow a later change by itself.
    setContentSize(Director::sharedDirector()->getWinSize());
    m_bTouchEnabled = false;
    m_bKeypadEnabled = false;
    return true;
}

void Layer::registerWithTouchDispatcher() {
    if (TouchDispatcher* dispatcher = touchDispatcher()) dispatcher->addStandardDelegate(this, 0);
}

// Not virtual, unlike the registering method: whatever an override registers is undone by this one
// removeDelegate() call.
void Layer::unregisterFromTouchDispatcher() {
    if (TouchDispatcher* dispatcher = touchDispatcher()) dispatcher->removeDelegate(this);
}

void Layer::setIsTouchEnabled(bool enabled) {
    if (enabled == m_bTouchEnabled) return;
    m_bTouchEnabled = enabled;
    // A layer that is not running has nothing registered; onEnter() will read the flag later.
    if (!m_bRunning) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterFromTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == m_bKeypadEnabled) return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) return;
    if (KeypadDispatcher* keypad = keypadDispatcher()) {
        if (enabled)
            keypad->addDelegate(this);
        else
            keypad->removeDelegate(this);
    }
}

void Layer::onEnter() {
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    ColorNode::onEnter();
    if (m_bKeypadEnabled) {
        if (KeypadDispatcher* keypad = keypadDispatcher()) keypad->addDelegate(this);
    }
}

// The flags stay set, so a layer that enters again is registered again.
void Layer::onExit() {
    if (m_bTouchEnabled) unregisterFromTouchDispatcher();
    if (m_bKeypadEnabled) {
        if (KeypadDispatcher* keypad = keypadDispatcher()) keypad->removeDelegate(this);
    }
    ColorNode::onExit();
}

} // namespace engine
