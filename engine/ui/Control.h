#pragma once

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {

// A control's callback: the target's member, given the control and the
// event.
using SEL_ControlHandler = void (Object::*)(Object* sender, unsigned event);

// The base of interactive widgets: a layer with a state (normal,
// highlighted, disabled, selected), an enabled switch, and targets per
// control event that sendActionsForControlEvents calls. Targets are not
// kept alive: a destroyed target is not called. Touches come through a
// swallowing targeted handler ordered by draw order.
class Control : public Layer {
public:
    enum State : unsigned { kStateNormal = 1, kStateHighlighted = 2, kStateDisabled = 4, kStateSelected = 8 };
    enum ControlEvent : unsigned {
        kEventTouchDown = 1u << 0,
        kEventTouchDragInside = 1u << 1,
        kEventTouchDragOutside = 1u << 2,
        kEventTouchDragEnter = 1u << 3,
        kEventTouchDragExit = 1u << 4,
        kEventTouchUpInside = 1u << 5,
        kEventTouchUpOutside = 1u << 6,
        kEventTouchCancel = 1u << 7,
        kEventValueChanged = 1u << 8,
    };
    static constexpr int kEventCount = 9;

    bool init() override;

    unsigned getState() const { return m_eState; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_bHighlighted; }

    // Whether the touch lies in the control's bounding box.
    virtual bool isTouchInside(Touch* touch);
    // Refreshes the look after a state change; nothing here.
    virtual void needsLayout() {}

    void addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events);
    // A null target removes every target of those events.
    void removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events);
    void sendActionsForControlEvents(unsigned events);

    void registerWithTouchDispatcher() override;

protected:
    struct Invocation {
        WeakRef<Object> target;
        SEL_ControlHandler action = nullptr;
        unsigned event = 0;
    };

    void updateState();

    unsigned m_eState = kStateNormal;
    bool m_bEnabled = true;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    std::vector<Invocation> m_invocations; // in the order they were added
};

} // namespace engine
