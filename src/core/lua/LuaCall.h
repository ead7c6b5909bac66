#pragma once

#include "src/core/lua/LuaState.h"

// The message handler of the protected call: calls the scripts' handler
// with the error value and answers its result, or answers the error value
// unchanged when there is no handler. The main state keeps it in the
// bottom slot of its stack from its creation on.
int errorHandleTrampoline(lua_State* L);

// The protected call's general path (handler lookup, other states).
int klua_callk_general(lua_State* L, int nargs, int nresults);
// The call with the handler's trampoline put under the function for this
// call only (a state whose bottom slot holds something else).
int klua_callk_underTrampoline(lua_State* L, int nargs, int nresults);

// The protected call through which native code calls Lua: the function and
// then its arguments are on the stack; the scripts' KDebug.SystemErrorLog
// is the message handler. Answers the call's status (0 on success). On
// success the results replace the function and arguments; on an error the
// one error value does, and the caller pops it.
// The main state keeps the handler's trampoline in its bottom slot, which
// spares moving a handler under every call made from outside the scripts
// (the function called is always above that slot).
inline int klua_callk(lua_State* L, int nargs, int nresults) {
    if (!lua_managerEx::hasLookedUpErrorHandle()) return klua_callk_general(L, nargs, nresults);
    if (lua_tocfunction(L, 1) == errorHandleTrampoline) return lua_pcall(L, nargs, nresults, 1);
    return klua_callk_underTrampoline(L, nargs, nresults);
}

// Looks up KDebug.SystemErrorLog and keeps its registry reference in
// g_refErrorHandle: 0 found, -1 not found.
int lua_setErrorHandle(lua_State* L);

// Hands the text to the scripts' message handler; nothing without one.
// Called on another thread (the texture loader, a network worker), it
// queues the text for the rendering thread, which hands it over when it
// runs its queued messages; the callers have logged it already.
void printToSystemErrorLog(const char* text);

// Calls the global function of that name in the main state with no
// arguments and no results; nothing when it is nil (or no state exists).
// Answers false when the global is nil.
bool lua_callFunction(const char* name);

// Calls table:function() on a global table of the main state (the state
// argument is ignored). Answers 0 with the results on the stack, -1 when
// the table or the field is nil, or the call's error status with nothing
// left on the stack.
int lua_callGlobalTableFunction(lua_State* L, const char* tableName, const char* functionName, int nresults);

// Pushes the value under the name of the value at the index, as
// value[name] in a script: metamethods run inside the protected call, so
// one that raises reports to the scripts' handler and pushes nil; answers
// whether the lookup ran without error.
bool protectedGetField(lua_State* L, int index, const char* name);

// The number under the key in the table at the index, or the default.
double lua_toNumberFromTable(lua_State* L, const char* key, int defaultValue, int index);
