#pragma once

#include "engine/director/KeypadDelegate.h"
#include "engine/director/TouchDelegate.h"
#include "engine/scene/ColorNode.h"

namespace engine {

// A full-window node that can take touches and keys. With touch enabled,
// entering the scene registers it with the touch dispatcher (by default as
// a standard delegate at priority 0) and leaving removes it; with keypad
// enabled, likewise with the keypad dispatcher. Every layer carries a
// colour and an opacity, which only the coloured layers draw.
class Layer : public ColorNode, public TouchDelegate, public KeypadDelegate {
public:
    Layer() = default;
    ~Layer() override;

    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    bool isTouchEnabled() const { return m_bTouchEnabled; }
    // Registers or removes the layer at once when it is running.
    virtual void setIsTouchEnabled(bool enabled);
    // Default: a standard delegate at priority 0.
    virtual void registerWithTouchDispatcher();

    bool isKeypadEnabled() const { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);

    // The dispatcher keeps the layer alive while it is registered.
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

protected:
    void unregisterFromTouchDispatcher();

    bool m_bTouchEnabled = false;
    bool m_bKeypadEnabled = false;
};

} // namespace engine
