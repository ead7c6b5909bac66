#pragma once

namespace engine {

// Receives the device's back and menu keys.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onKeyBack() {}
    virtual void onKeyMenu() {}
};

} // namespace engine
