#pragma once

#include <lua.hpp>

// The main Lua state: replaced on every reset, null while none exists.
extern lua_State* g_pLuaState;
// The shared coroutine thread of the main state (plot scripts), or null.
extern lua_State* g_pLuaThread;
// Registry reference of KDebug.SystemErrorLog in the main state; 0 when
// not found.
extern int g_refErrorHandle;

// Creates and closes the main state with its base libraries.
class lua_managerEx {
public:
    // New state in g_pLuaState: standard libraries, "cjson", "bit".
    static void init();
    // Releases the message handler's reference and closes the main state.
    static void close();
    // Whether the message handler has been looked up for the current state.
    static bool hasLookedUpErrorHandle() { return s_bErrorHandleLookedUp; }
    // Called with the main state just before it closes (hot update, exit):
    // whatever keeps registry references or threads of that state drops
    // them here, so that nothing reaches into a closed state afterwards.
    using CloseListener = void (*)(lua_State* closing);
    static void addCloseListener(CloseListener listener);
    static void removeCloseListener(CloseListener listener);
    static void setLookedUpErrorHandle(bool lookedUp) { s_bErrorHandleLookedUp = lookedUp; }
    // Whether the calling thread is the one that brought the main state up
    // (the rendering thread); true while no main state was ever made.
    static bool isMainStateThread();

private:
    static bool s_bErrorHandleLookedUp;
};

// Creates the coroutine thread on the main state, kept alive by a registry
// reference for as long as the state lives; false when it cannot be made.
bool createMainThreadCoroutine();
