#pragma once

#include "engine/base/Object.h"

#include <string>

// The target of script menu items: activation calls the global function
// of its name with the item's tag, at most once per 500 ms per callback
// and once per 500 ms across all menu callbacks.
class lua_MenuCallback : public engine::Object {
public:
    static constexpr int kDebounceMs = 500;

    void setName(const std::string& name) { m_sName = name; }
    const std::string& getName() const { return m_sName; }
    // The item's activation.
    void menuCallback(engine::Object* sender);

    // The time of the last call of any menu callback, and whether there
    // was one.
    static int m_lGlobalTouchTime;
    static bool s_bGlobalTouched;

private:
    std::string m_sName;
    int m_lLastTime = 0;
    bool m_bCalled = false;
};
