/*
 * Selects the script state used for node callbacks and offers a lookup of touch nodes by GUID. The
 * state is held until it closes or another call replaces it.
 */
#include "src/ui/ui_useScriptState.h"

#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/core/lua/LuaState.h"

namespace {
// Registry references of a closing state must not be freed later.
void forgetClosingState(lua_State* closing) {
    if (engine::Node::getCallbackLuaState() == closing) engine::Node::setCallbackLuaState(nullptr);
}
} // namespace

void ui_useScriptState(lua_State* L) {
    static bool listening = false;
    // Later calls only switch the state; a second listener would repeat the same work.
    if (!listening) {
        lua_managerEx::addCloseListener(forgetClosingState);
        listening = true;
    }
    engine::Node::setCallbackLuaState(L);
}

int scriptGetObjByGUID(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return 0;
    const char* guid = lua_tostring(L, 1);
    engine::Node* node = engine::Director::sharedDirector()->getTouchDispatcher()->qelGetObjByGUID(guid);
    if (!node) return 0;
    const int top = lua_gettop(L);
    node->pushMeToLua(L);
    // One result is promised to Lua, so the stack is set to one above its earlier height whatever
    // the push did.
    lua_settop(L, top + 1);
    return 1;
}
