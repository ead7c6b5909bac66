/*
 * Owns the life of the main Lua state and the globals that describe it. init() builds the state,
 * records the calling thread as its owner and publishes the pointer last;
 * createMainThreadCoroutine() may then add the shared thread. close() tells the listeners,
 * releases the references, closes the state and resets the globals. A repeated init() needs
 * close() before it, because it overwrites g_pLuaState.
 */
#include "src/core/lua/LuaState.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/ScriptPrint.h"

extern "C" {
#include <lua-bitop.h>
#include <lua-cjson.h>
}

lua_State* g_pLuaState = nullptr;
lua_State* g_pLuaThread = nullptr;
int g_refErrorHandle = 0;

bool lua_managerEx::s_bErrorHandleLookedUp = false;

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
int g_refLuaThread = LUA_NOREF;
std::atomic<std::thread::id> g_mainStateThread{};

std::vector<lua_managerEx::CloseListener>& closeListeners() {
    // A function-local static is ready on first use, even when a listener is added during static
    // initialisation.
    static std::vector<lua_managerEx::CloseListener> listeners;
    return listeners;
}
} // namespace

void lua_managerEx::addCloseListener(CloseListener listener) {
    auto& listeners = closeListeners();
    // Null and duplicate listeners are ignored, so each is told once per close. The list outlives
    // the state and serves the next one too.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void lua_managerEx::removeCloseListener(CloseListener listener) {
    auto& listeners = closeListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool lua_managerEx::isMainStateThread() {
    const std::thread::id owner = g_mainStateThread.load();
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

void lua_managerEx::init() {
    g_mainStateThread.store(std::this_thread::get_id());
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_requiref(L, "cjson", luaopen_cjson, 1);
    // luaL_requiref leaves the module on the stack. Without these pops the trampoline pushed below
    // would not land in slot 1, where klua_callk looks for it.
    lua_pop(L, 1);
    luaL_requiref(L, "bit", luaopen_bit, 1);
    lua_pop(L, 1);
    installScriptPrint(L);
    // The bottom slot of the stack holds the protected call's handler.
    lua_pushcfunction(L, errorHandleTrampoline);
    g_pLuaState = L;
    g_pLuaThread = nullptr;
    g_refLuaThread = LUA_NOREF;
    // A reference of an earlier state means nothing in this one.
    g_refErrorHandle = 0;
    s_bErrorHandleLookedUp = false;
}

void lua_managerEx::close() {
    if (!g_pLuaState) return;
    // A listener may remove itself while being told.
    const std::vector<CloseListener> listeners = closeListeners();
    // Listeners run first, while the state is still open, so they can release their own references
    // in it.
    for (CloseListener listener : listeners)
        listener(g_pLuaState);
    if (g_refLuaThread != LUA_NOREF) luaL_unref(g_pLuaState, LUA_REGISTRYINDEX, g_refLuaThread);
    if (g_refErrorHandle > 0) luaL_unref(g_pLuaState, LUA_REGISTRYINDEX, g_refErrorHandle);
    lua_close(g_pLuaState);
    g_pLuaState = nullptr;
    g_pLuaThread = nullptr;
    g_refLuaThread = LUA_NOREF;
    g_refErrorHandle = 0;
    s_bErrorHandleLookedUp = false;
}

bool createMainThreadCoroutine() {
    if (!g_pLuaState) return false;
    lua_State* thread = lua_newthread(g_pLuaState);
    if (!thread) return false;
    if (g_refLuaThread != LUA_NOREF) luaL_unref(g_pLuaState, LUA_REGISTRYINDEX, g_refLuaThread);
    // luaL_ref pops the new thread and anchors it in the registry, which keeps it from being
    // collected and leaves the stack at its former height.
    g_refLuaThread = luaL_ref(g_pLuaState, LUA_REGISTRYINDEX);
    g_pLuaThread = thread;
    return true;
}
