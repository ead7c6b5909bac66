// A script loop calling a bound method through the binding's thunk, against
// the same loop calling a plain C function that does the same work: check
// that argument 1 is an Accumulator (the library's own check), then add.
// A third loop, for information, calls a plain function that skips the
// check.
#include "src/binding/Lunar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

class lua_Accumulator : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_Accumulator>::RegType methods[];

    int pushMeToLua(lua_State* L) override {
        Lunar<lua_Accumulator>::push(L, this, false);
        return 1;
    }
    int add(lua_State* L) { return addFrom(L, 1); }
    // The work of one call: add the number at index to the total.
    int addFrom(lua_State* L, int index) {
        m_total += luaL_checknumber(L, index);
        return 0;
    }

    double m_total = 0;
};
const char lua_Accumulator::className[] = "Accumulator";
Lunar<lua_Accumulator>::RegType lua_Accumulator::methods[] = {{"add", &lua_Accumulator::add},
                                                              {nullptr, nullptr}};

lua_Accumulator* accumulatorOf(void* record) {
    return static_cast<lua_Accumulator*>(
        static_cast<engine::Object*>(static_cast<engine::ScriptRecord*>(record)->object));
}

int plainAdd(lua_State* L) {
    return accumulatorOf(luaL_checkudata(L, 1, lua_Accumulator::className))->addFrom(L, 2);
}

int uncheckedAdd(lua_State* L) {
    return accumulatorOf(lua_touserdata(L, 1))->addFrom(L, 2);
}

constexpr int kCalls = 2000000;
constexpr int kRounds = 15;
constexpr int kLoops = 3;
const char* const kLoopNames[kLoops] = {"boundLoop", "plainLoop", "uncheckedLoop"};

const char* const kScript =
    "Accumulator.plainAdd = plainAdd\n"
    "Accumulator.uncheckedAdd = uncheckedAdd\n"
    "function boundLoop(n) local o = acc for i = 1, n do o:add(i) end end\n"
    "function plainLoop(n) local o = acc for i = 1, n do o:plainAdd(i) end end\n"
    "function uncheckedLoop(n) local o = acc for i = 1, n do o:uncheckedAdd(i) end end\n";

// Seconds of one run of the loop, or a negative value on a script error.
double secondsOf(lua_State* L, const char* loop) {
    lua_getglobal(L, loop);
    lua_pushinteger(L, kCalls);
    const auto start = std::chrono::steady_clock::now();
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lunar<lua_Accumulator>::Register_noGc(L);
    lua_register(L, "plainAdd", plainAdd);
    lua_register(L, "uncheckedAdd", uncheckedAdd);
    auto* accumulator = new lua_Accumulator();
    Lunar<lua_Accumulator>::push(L, accumulator, false);
    lua_setglobal(L, "acc");
    if (luaL_dostring(L, kScript) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }

    double best[kLoops] = {1e9, 1e9, 1e9};
    bool failed = false;
    for (int round = 0; round < kRounds; ++round) {
        for (int loop = 0; loop < kLoops; ++loop) {
            const double seconds = secondsOf(L, kLoopNames[loop]);
            failed = failed || seconds < 0;
            best[loop] = std::min(best[loop], seconds);
        }
    }
    const double sumOfLoop = double(kCalls) * (kCalls + 1) / 2;
    failed = failed || accumulator->m_total != kLoops * kRounds * sumOfLoop;
    lua_close(L);
    accumulator->release();
    if (failed) {
        std::printf("the loops went wrong\n");
        return 1;
    }

    std::printf("bound method through thunk   %.1f ns per call\n", best[0] / kCalls * 1e9);
    std::printf("plain function, checked      %.1f ns per call\n", best[1] / kCalls * 1e9);
    std::printf("plain function, unchecked    %.1f ns per call\n", best[2] / kCalls * 1e9);
    const double ratio = best[0] / best[1];
    std::printf("ratio bound_call %.3f goal <= 1.15\n", ratio);
    return ratio <= 1.15 ? 0 : 1;
}
