// A Lua callback called from native code through the protected call with
// the scripts' message handler, against a bare lua_pcall of the same
// function with the same message handler (the trampoline the main state
// keeps in its bottom slot), in the same run. The general path, for a
// coroutine's state, puts the trampoline under the function for each call:
// it is measured against a lua_pcall that does the same by hand. Rounds
// alternate and the fastest round of each counts, so that noise of the
// machine cancels.
#include "bench/BenchGoals.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/lua/lua_GameFrame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kCallsPerRound = 100000;
constexpr int kRounds = 31;

const char* kScript = "KDebug = { SystemErrorLog = function(e) print('error: ' .. tostring(e)) end }\n"
                      "local hp = { 100, 80, 60 }\n"
                      "function onUnitHit(index, damage)\n"
                      "  local left = hp[index] - damage\n"
                      "  if left < 0 then left = 100 end\n"
                      "  hp[index] = left\n"
                      "  return left\n"
                      "end\n";

template <class Call> double timeRound(lua_State* L, Call call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        lua_getglobal(L, "onUnitHit");
        lua_pushinteger(L, 1 + i % 3);
        lua_pushinteger(L, 7);
        call(L);
        lua_pop(L, 1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    lua_GameFrame::init();
    lua_State* L = g_pLuaState;
    if (luaL_dostring(L, kScript) != LUA_OK) {
        std::fprintf(stderr, "script failed: %s\n", lua_tostring(L, -1));
        return 1;
    }
    lua_State* co = lua_newthread(L);
    const int threadRef = luaL_ref(L, LUA_REGISTRYINDEX);
    const int topBefore = lua_gettop(L);
    auto protectedCall = [](lua_State* s) { klua_callk(s, 2, 1); };
    // The trampoline in slot 1, exactly as klua_callk finds it.
    auto barePcall = [](lua_State* s) { lua_pcall(s, 2, 1, 1); };
    auto handlerByHand = [](lua_State* s) {
        const int base = lua_gettop(s) - 2;
        lua_pushcfunction(s, errorHandleTrampoline);
        lua_insert(s, base);
        lua_pcall(s, 2, 1, base);
        lua_remove(s, base);
    };
    double bestKlua = 1e9, bestBare = 1e9, bestGeneral = 1e9, bestByHand = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestKlua = std::min(bestKlua, timeRound(L, protectedCall));
        bestBare = std::min(bestBare, timeRound(L, barePcall));
        bestGeneral = std::min(bestGeneral, timeRound(co, protectedCall));
        bestByHand = std::min(bestByHand, timeRound(co, handlerByHand));
    }
    BenchGoals goals;
    const int top = lua_gettop(L);
    if (top != topBefore || lua_gettop(co) != 0) goals.fail("stack not balanced");
    luaL_unref(L, LUA_REGISTRYINDEX, threadRef);
    lua_managerEx::close();
    const double ns = 1e9 / kCallsPerRound;
    std::printf("klua_callk                %.1f ns per call\n", bestKlua * ns);
    std::printf("lua_pcall, same handler   %.1f ns per call\n", bestBare * ns);
    std::printf("klua_callk, coroutine     %.1f ns per call\n", bestGeneral * ns);
    std::printf("lua_pcall, handler pushed %.1f ns per call\n", bestByHand * ns);
    goals.atMost("script_call", bestKlua / bestBare, 1.1);
    goals.atMost("script_call_general", bestGeneral / bestByHand, 1.1);
    return goals.exitCode();
}
