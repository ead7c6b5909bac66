#pragma once

struct lua_State;

// The utility globals that scripts call ("qelUtil_useTimePush",
// "qelUtil_useTimePop", "qelUtil_log", "qetUtil_jsonDecodeByFile").
class lua_qelUtil {
public:
    lua_qelUtil() = delete;

    // Registers the globals into the state.
    static void registerGlobals(lua_State* L);

    static int qelUtil_useTimePush(lua_State* L);
    static int qelUtil_useTimePop(lua_State* L);
    static int qelUtil_log(lua_State* L);
    static int qetUtil_jsonDecodeByFile(lua_State* L);
};
