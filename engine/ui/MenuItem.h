#pragma once

#include "engine/scene/ColorNode.h"

namespace engine {

// A menu item's callback: the target's member, given the item.
using SEL_MenuHandler = void (Object::*)(Object* sender);

// What a menu holds: a node that can be selected (the finger is on it),
// enabled or not, and activated, which calls its target's selector. The
// target is not kept alive: a destroyed target is simply not called.
class MenuItem : public ColorNode {
public:
    static MenuItem* create();
    static MenuItem* create(Object* target, SEL_MenuHandler selector);

    MenuItem() = default;

    bool init() override;
    bool initWithTarget(Object* target, SEL_MenuHandler selector);

    // The item's box in its parent's space.
    Rect rect() const;
    // Calls the selector when enabled.
    virtual void activate();
    virtual void selected() { m_bSelected = true; }
    virtual void unselected() { m_bSelected = false; }
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isSelected() const { return m_bSelected; }
    void setTarget(Object* target, SEL_MenuHandler selector);
    Object* getTarget() const { return m_target.get(); }
    SEL_MenuHandler getSelector() const { return m_pfnSelector; }

protected:
    bool m_bSelected = false;
    bool m_bEnabled = true;
    WeakRef<Object> m_target;
    SEL_MenuHandler m_pfnSelector = nullptr;
};

} // namespace engine
