/*
 * Publishes C functions as Lua globals; a repeated name keeps the last function.
 */
#include "src/binding/ScriptGlobalEntry.h"

void registerScriptGlobals(lua_State* L, std::span<const ScriptGlobalEntry> globals) {
    for (const ScriptGlobalEntry& entry : globals)
        lua_register(L, entry.name, entry.function);
}
