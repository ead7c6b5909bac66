// A Lua callback called from native code through the protected call with
// the scripts' message handler, against a bare lua_pcall of the same
// function in the same run. Rounds alternate between the two and the
// fastest round of each counts, so that noise of the machine cancels.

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
    const int topBefore = lua_gettop(L);
    auto protectedCall = [](lua_State* s) { klua_callk(s, 2, 1); };
    auto barePcall = [](lua_State* s) { lua_pcall(s, 2, 1, 0); };
    double bestKlua = 1e9, bestBare = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestKlua = std::min(bestKlua, timeRound(L, protectedCall));
        bestBare = std::min(bestBare, timeRound(L, barePcall));
    }
    const int top = lua_gettop(L);
    lua_managerEx::close();
    if (top != topBefore) {
        std::fprintf(stderr, "stack not balanced: %d before, %d after\n", topBefore, top);
        return 1;
    }
    const double ns = 1e9 / kCallsPerRound;
    std::printf("klua_callk  %.1f ns per call\n", bestKlua * ns);
    std::printf("lua_pcall   %.1f ns per call\n", bestBare * ns);
    std::printf("ratio script_call %.3f goal <= 1.1\n", bestKlua / bestBare);
    return 0;
}
