/*
 * Holds the state and the callback that the other menu items build on. A menu calls selected() and
 * unselected() as the finger moves, then activate(), which passes the item itself to the target's
 * selector.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    return create(nullptr, nullptr);
}

MenuItem* MenuItem::create(Object* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    item->initWithTarget(target, selector);
    item->autorelease();
    return item;
}

bool MenuItem::init() {
    return initWithTarget(nullptr, nullptr);
}

bool MenuItem::initWithTarget(Object* target, SEL_MenuHandler selector) {
    ColorNode::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void MenuItem::setTarget(Object* target, SEL_MenuHandler selector) {
    m_target.reset(target);
    m_pfnSelector = selector;
}

Rect MenuItem::rect() const {
    const Size& size = getContentSize();
    // Scale is not counted: a 40 by 20 item at (100, 50) with a centred anchor gives the origin
    // (80, 40).
    return Rect(getPosition().x - size.width * getAnchorPoint().x,
                getPosition().y - size.height * getAnchorPoint().y, size.width, size.height);
}

void MenuItem::activate() {
    if (!m_bEnabled) return;
    Object* target = getTarget();
    // The target is null once destroyed.
    if (target && m_pfnSelector) (target->*m_pfnSelector)(this);
}

} // namespace engine
