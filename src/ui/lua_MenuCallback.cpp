#include "src/ui/lua_MenuCallback.h"

#include "engine/scene/Node.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/lua_TouchProxy.h"
#include "src/ui/qelLuaCallback.h"

int lua_MenuCallback::m_lGlobalTouchTime = 0;

void lua_MenuCallback::menuCallback(engine::Object* sender) {
    const int now = lua_TouchProxy::now();
    // A tick that went back (it wraps) leaves the last calls in the past.
    const bool wrapped = now < m_lLastTime || now < m_lGlobalTouchTime;
    if (!wrapped && (now - m_lLastTime < kDebounceMs || now - m_lGlobalTouchTime <= kDebounceMs - 1)) return;
    m_lLastTime = now;
    m_lGlobalTouchTime = now;
    lua_State* L = lua_TouchInterface::luaState();
    if (!L || m_sName.empty()) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    lua_pushnumber(L, node ? node->getTag() : 0);
    qelCallGlobal(L, m_sName.c_str(), 1);
}
