#pragma once

struct lua_State;

// Replaces the state's print: each argument goes through tostring to the
// platform log (its own entries) and to the process log.
void installScriptPrint(lua_State* L);
