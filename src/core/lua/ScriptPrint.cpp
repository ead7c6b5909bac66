/*
 * Splits a script's print into pieces (arguments, tabs and a closing line feed) and passes each on
 * as soon as it is ready.
 */
#include "src/core/lua/ScriptPrint.h"

#include "engine/base/PlatformLog.h"
#include "src/core/log/HXLogManager.h"

#include <lua.hpp>

namespace {

constexpr const char* kPrintTag = "lua";

void writeBoth(const char* platformText, const char* fileText) {
    if (platformText) engine::PlatformLog::write(engine::PlatformLog::Debug, kPrintTag, platformText);
    HXLogMassage_c(fileText);
}

int scriptPrint(lua_State* L) {
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        // The call consumes this copy and the argument, so tostring itself is back on top once the
        // result is popped.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        if (!text) return luaL_error(L, "'tostring' must return a string to 'print'");
        // The process log gets a tab before the first argument too: print("a", "b") gives it
        // "\ta\tb\n", but the platform log "a", "\t", "b" and "\n".
        writeBoth(i > 1 ? "\t" : nullptr, "\t");
        writeBoth(text, text);
        // text points into the Lua string on the stack, so the pop must follow both writes.
        lua_pop(L, 1);
    }
    writeBoth("\n", "\n");
    return 0;
}

} // namespace

void installScriptPrint(lua_State* L) {
    lua_pushcfunction(L, scriptPrint);
    lua_setglobal(L, "print");
}
