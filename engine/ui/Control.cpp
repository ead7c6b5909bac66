/*
 * Keeps a widget's flags and a list of callbacks by event. Each setter stores its flag, has
 * updateState derive one state from all three, then calls needsLayout so a subclass can refresh
 * its look. sendActionsForControlEvents calls the stored entries whose event is in the given mask.
 */
#include "engine/ui/Control.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"

#include <algorithm>

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    setIsTouchEnabled(true);
    m_eState = kStateNormal;
    m_bEnabled = true;
    m_bSelected = false;
    m_bHighlighted = false;
    return true;
}

// Disabled wins over highlighted, and highlighted over selected: a selected control reports
// highlighted while pressed and selected again afterwards.
void Control::updateState() {
    if (!m_bEnabled)
        m_eState = kStateDisabled;
    else if (m_bHighlighted)
        m_eState = kStateHighlighted;
    else if (m_bSelected)
        m_eState = kStateSelected;
    else
        m_eState = kStateNormal;
}

void Control::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    updateState();
    needsLayout();
}

void Control::setSelected(bool selected) {
    m_bSelected = selected;
    updateState();
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    m_bHighlighted = highlighted;
    updateState();
    needsLayout();
}

bool Control::isTouchInside(Touch* touch) {
    Point location = touch->getLocation();
    // boundingBox is in the parent's space, so the touch is converted to that space and not the
    // control's own.
    if (m_pParent) location = m_pParent->convertToNodeSpace(location);
    return boundingBox().containsPoint(location);
}

void Control::addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action,
                                                  unsigned events) {
    // Stores one entry per bit: a mask of 0x21 adds two, for touch down and touch up inside.
    // Adding the same target twice makes it called twice.
    for (int i = 0; i < kEventCount; ++i) {
        const unsigned event = 1u << i;
        if (!(events & event)) continue;
        Invocation invocation;
        invocation.target.reset(target);
        invocation.action = action;
        invocation.event = event;
        m_invocations.push_back(invocation);
    }
}

void Control::removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action,
                                                     unsigned events) {
    m_invocations.erase(std::remove_if(m_invocations.begin(), m_invocations.end(),
                                       [&](const Invocation& inv) {
                                           if (!(inv.event & events)) return false;
                                           if (!target) return true;
                                           // A null action matches every action of this target.
                                           return inv.target.address() == target &&
                                                  (!action || inv.action == action);
                                       }),
                        m_invocations.end());
}

void Control::sendActionsForControlEvents(unsigned events) {
    // A callback may change the targets or release the control.
    retain();
    // Loops over a copy, so a callback can change the list; a target removed meanwhile may still
    // be called in this send.
    const std::vector<Invocation> invocations = m_invocations;
    for (int i = 0; i < kEventCount; ++i) {
        const unsigned event = 1u << i;
        if (!(events & event)) continue;
        for (const Invocation& inv : invocations) {
            if (inv.event != event || !inv.action) continue;
            // Resolved just before the call, because an earlier callback may have destroyed this
            // target.
            if (Object* target = inv.target.get()) (target->*inv.action)(this, event);
        }
    }
    release();
}

void Control::registerWithTouchDispatcher() {
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriorityStr(true),
                                                                          true);
}

} // namespace engine
