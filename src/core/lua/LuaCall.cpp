#include "src/core/lua/LuaCall.h"

#include "src/core/lua/LuaState.h"
#include "src/core/message/ZRNMessageManager.h"

#include <atomic>
#include <string>

namespace {

// Error texts of worker threads on their way to the rendering thread; the
// engine log has them already, so texts beyond the bound are only dropped
// from the script handler's view.
constexpr int kMaxDeferredErrors = 64;
std::atomic<int> g_deferredErrors{0};

void deliverDeferredError(void* data) {
    auto* text = static_cast<std::string*>(data);
    g_deferredErrors.fetch_sub(1);
    printToSystemErrorLog(text->c_str());
    delete text;
}

// Hands the text to the rendering thread's queue; false when too many wait.
bool deferToMainThread(const char* text) {
    if (g_deferredErrors.fetch_add(1) >= kMaxDeferredErrors) {
        g_deferredErrors.fetch_sub(1);
        return false;
    }
    ZRNMessageManager::pushMessage(&deliverDeferredError, new std::string(text ? text : ""));
    return true;
}

// Whether L belongs to the main state (the state itself or one of its
// threads), whose registry holds the message handler.
bool sharesMainRegistry(lua_State* L) {
    if (!g_pLuaState) return false;
    if (L == g_pLuaState || L == g_pLuaThread) return true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    const bool same = lua_tothread(L, -1) == g_pLuaState;
    lua_pop(L, 1);
    return same;
}

void pushErrorHandle(lua_State* L) {
    if (g_refErrorHandle > 0 && sharesMainRegistry(L))
        lua_rawgeti(L, LUA_REGISTRYINDEX, g_refErrorHandle);
    else
        lua_pushnil(L);
}

} // namespace

int errorHandleTrampoline(lua_State* L) {
    pushErrorHandle(L);
    if (lua_isnil(L, -1)) {
        // No handler: the error value stays as it is.
        lua_pop(L, 1);
        return 1;
    }
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

int lua_setErrorHandle(lua_State* L) {
    lua_getglobal(L, "KDebug");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    lua_getfield(L, -1, "SystemErrorLog");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return -1;
    }
    g_refErrorHandle = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return 0;
}

int klua_callk_general(lua_State* L, int nargs, int nresults) {
    if (!lua_managerEx::hasLookedUpErrorHandle() && sharesMainRegistry(L)) {
        lua_setErrorHandle(L);
        lua_managerEx::setLookedUpErrorHandle(true);
    }
    if (lua_tocfunction(L, 1) == errorHandleTrampoline) return lua_pcall(L, nargs, nresults, 1);
    return klua_callk_underTrampoline(L, nargs, nresults);
}

int klua_callk_underTrampoline(lua_State* L, int nargs, int nresults) {
    const int base = lua_gettop(L) - nargs;
    lua_pushcfunction(L, errorHandleTrampoline);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    return status;
}

void printToSystemErrorLog(const char* text) {
    // No thread but the rendering thread may enter the main state.
    if (!lua_managerEx::isMainStateThread()) {
        deferToMainThread(text);
        return;
    }
    lua_State* L = g_pLuaState;
    if (!L) return;
    pushErrorHandle(L);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, text ? text : "");
    if (klua_callk(L, 1, 0) != LUA_OK) lua_pop(L, 1);
}

bool lua_callFunction(const char* name) {
    lua_State* L = g_pLuaState;
    if (!L) return false;
    lua_getglobal(L, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    if (klua_callk(L, 0, 0) != LUA_OK) lua_pop(L, 1);
    return true;
}

int lua_callGlobalTableFunction(lua_State*, const char* tableName, const char* functionName, int nresults) {
    lua_State* L = g_pLuaState;
    if (!L) return -1;
    lua_getglobal(L, tableName);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    lua_getfield(L, -1, functionName);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return -1;
    }
    const int tableIndex = lua_gettop(L) - 1;
    lua_pushvalue(L, tableIndex);
    const int status = klua_callk(L, 1, nresults);
    if (status != LUA_OK) {
        lua_pop(L, 2);
        return status;
    }
    lua_remove(L, tableIndex);
    return 0;
}

namespace {
int getFieldThunk(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}
} // namespace

bool protectedGetField(lua_State* L, int index, const char* name) {
    index = lua_absindex(L, index);
    // A plain table has no metamethod that could raise.
    if (lua_type(L, index) == LUA_TTABLE && !lua_getmetatable(L, index)) {
        lua_getfield(L, index, name);
        return true;
    }
    if (lua_type(L, index) == LUA_TTABLE) lua_pop(L, 1);
    lua_pushcfunction(L, getFieldThunk);
    lua_pushvalue(L, index);
    lua_pushstring(L, name);
    if (klua_callk(L, 2, 1) == 0) return true;
    lua_pop(L, 1);
    lua_pushnil(L);
    return false;
}

double lua_toNumberFromTable(lua_State* L, const char* key, int defaultValue, int index) {
    index = lua_absindex(L, index);
    lua_getfield(L, index, key);
    const double value = lua_isnil(L, -1) ? static_cast<double>(defaultValue) : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}
