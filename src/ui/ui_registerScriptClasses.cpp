/*
 * Binds the UI classes and a lookup function to a script state and makes that state the one nodes
 * use for callbacks. A close listener drops the state again when it closes, so
 * ui_registerScriptClasses has to run anew for each new state.
 */
#include "src/ui/ui_registerScriptClasses.h"

#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_Director.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_LayerGradient.h"
#include "src/ui/lua_Math.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"

namespace {
// Registry references of a closing state must not be freed later.
void forgetClosingState(lua_State* closing) {
    // Another state's closing leaves the current one in place.
    if (engine::Node::getCallbackLuaState() == closing) engine::Node::setCallbackLuaState(nullptr);
}
} // namespace

void ui_registerScriptClasses(lua_State* L) {
    // The function may run for several states, but the listener is added once per process.
    static bool listening = false;
    if (!listening) {
        lua_managerEx::addCloseListener(forgetClosingState);
        listening = true;
    }
    engine::Node::setCallbackLuaState(L);
    Lunar<lua_Director>::Register_noGc(L);
    Lunar<lua_Layer>::Register_noGc(L);
    Lunar<lua_LayerGradient>::Register_noGc(L);
    Lunar<lua_Scene>::Register_noGc(L);
    Lunar<lua_Sprite>::Register_noGc(L);
    Lunar<lua_Button>::Register_noGc(L);
    Lunar<lua_SpriteBatchNode>::Register_noGc(L);
}

void ui_registerConfigScript(lua_State* L) {
    lua_register(L, "qelGetObjByGUID", lua_qelGetObjByGUID);
    Lunar<lua_Math>::Register_noGc(L);
}

int lua_qelGetObjByGUID(lua_State* L) {
    // Numbers are accepted because lua_tostring turns them into strings, in place on the stack;
    // other types return no result.
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return 0;
    const char* guid = lua_tostring(L, 1);
    engine::Node* node = engine::Director::sharedDirector()->getTouchDispatcher()->qelGetObjByGUID(guid);
    if (!node) return 0;
    const int top = lua_gettop(L);
    node->pushMeToLua(L);
    // Trims whatever the push left to exactly one result, or pads with nil if it left none.
    lua_settop(L, top + 1);
    return 1;
}
