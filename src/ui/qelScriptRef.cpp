/*
 * Keeps Lua values alive from native code and notices when their state has closed. A stored state
 * is valid only while its epoch equals the global one, so get must be asked before each use.
 */
#include "src/ui/qelScriptRef.h"

#include "src/core/lua/LuaState.h"

namespace {
unsigned s_epoch = 1;

void listenForClose() {
    static bool listening = false;
    if (listening) return;
    lua_managerEx::addCloseListener(qelScriptState::stateClosing);
    listening = true;
}
} // namespace

void qelScriptState::set(lua_State* L) {
    m_pState = nullptr;
    if (!L) return;
    listenForClose();
    // L may be a coroutine that is collected later, so the main thread is stored instead.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    m_pState = lua_tothread(L, -1);
    lua_pop(L, 1);
    m_uEpoch = s_epoch;
}

lua_State* qelScriptState::get() const {
    return m_pState && m_uEpoch == s_epoch ? m_pState : nullptr;
}

void qelScriptState::stateClosing(lua_State*) {
    // One step makes all stored states stale at once, without a list of them.
    ++s_epoch;
}

void qelScriptRef::set(lua_State* L, int index) {
    reset();
    // The value is copied first, while a relative index such as -1 still points at it; luaL_ref
    // pops the copy.
    lua_pushvalue(L, index);
    m_state.set(L);
    m_nRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void qelScriptRef::reset() {
    // After a close get gives null, so luaL_unref never touches a dead state.
    if (lua_State* L = m_state.get(); L && m_nRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, m_nRef);
    m_nRef = LUA_NOREF;
    m_state.set(nullptr);
}

bool qelScriptRef::push() const {
    lua_State* L = m_state.get();
    if (!L || m_nRef == LUA_NOREF) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_nRef);
    return true;
}

bool qelIsScriptObject(lua_State* L, int index) {
    const int type = lua_type(L, index);
    // Light userdata has a type of its own and does not count.
    return type == LUA_TTABLE || type == LUA_TUSERDATA;
}
