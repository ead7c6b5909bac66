/*
 * Runs the global Lua function whose name a string object carries.
 */
#include "src/ui/ShareCallFuncCallback.h"

#include "engine/base/Assert.h"
#include "engine/base/String.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/qelLuaCallback.h"
#include "src/ui/qelScriptCallPause.h"

void ShareCallFuncCallback::callfuncO(engine::Object* name) {
    auto* text = dynamic_cast<engine::String*>(name);
    if (!text) {
        ENGINE_ASSERT(false, "");
        return;
    }
    // Without a Lua state the call is dropped silently.
    if (!g_pLuaState) return;
    // Declared before the call so that its lifetime covers the whole script run.
    qelScriptCallPause pause;
    qelCallGlobal(g_pLuaState, text->getCString(), 0);
}
