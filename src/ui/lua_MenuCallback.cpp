/*
 * Turns a menu item's activation into a call of a global Lua function. Two time checks stand in
 * front of it, one on this callback's own last call and one on a time that all callbacks share.
 */
#include "src/ui/lua_MenuCallback.h"

#include "engine/scene/Node.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/lua_TouchProxy.h"
#include "src/ui/qelLuaCallback.h"

int lua_MenuCallback::m_lGlobalTouchTime = 0;
bool lua_MenuCallback::s_bGlobalTouched = false;

void lua_MenuCallback::menuCallback(engine::Object* sender) {
    const int now = lua_TouchProxy::now();
    // Only calls that happened count, and a tick that went back (it wraps)
    // leaves them in the past.
    const bool tooSoon = m_bCalled && now >= m_lLastTime && now - m_lLastTime < kDebounceMs;
    // With the last call at 1000, a tick of 1499 is dropped and 1500 passes.
    const bool tooSoonForAll =
        s_bGlobalTouched && now >= m_lGlobalTouchTime && now - m_lGlobalTouchTime <= kDebounceMs - 1;
    if (tooSoon || tooSoonForAll) return;
    // Stamped before Lua runs, so a handler that activates another item is already debounced.
    m_lLastTime = now;
    m_bCalled = true;
    m_lGlobalTouchTime = now;
    s_bGlobalTouched = true;
    lua_State* L = lua_TouchInterface::luaState();
    if (!L || m_sName.empty()) return;
    // A null sender or one that is no node reports tag 0.
    auto* node = dynamic_cast<engine::Node*>(sender);
    lua_pushnumber(L, node ? node->getTag() : 0);
    qelCallGlobal(L, m_sName.c_str(), 1);
}
