// A script loop calling a bound method through the binding's thunk, against
// the same loop calling a plain C closure that does the same work: check
// that argument 1 is an Accumulator the way the thunk does (its metatable
// against the class's, held as an upvalue; a released object refused),
// then add. The thunk of classes that collection may delete (it keeps the
// instance on the stack while the member runs) is measured against the
// same baseline. A last loop, for information, calls a plain function that
// skips the check.
#include "bench/BenchGoals.h"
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

// The same class, registered with collection (its thunk keeps the instance).
class lua_CollectedAccumulator : public lua_Accumulator {
public:
    static const char className[];
    static Lunar<lua_CollectedAccumulator>::RegType methods[];
    int pushMeToLua(lua_State* L) override {
        Lunar<lua_CollectedAccumulator>::push(L, this, false);
        return 1;
    }
    int add(lua_State* L) { return addFrom(L, 1); }
};
const char lua_CollectedAccumulator::className[] = "CollectedAccumulator";
Lunar<lua_CollectedAccumulator>::RegType lua_CollectedAccumulator::methods[] = {
    {"add", &lua_CollectedAccumulator::add}, {nullptr, nullptr}};

lua_Accumulator* accumulatorOf(void* record) {
    return static_cast<lua_Accumulator*>(
        static_cast<engine::Object*>(static_cast<engine::ScriptRecord*>(record)->object));
}

// The thunk's check, by hand: upvalue 1 is the class's metatable.
int plainAdd(lua_State* L) {
    void* record = nullptr;
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        if (lua_rawequal(L, -1, lua_upvalueindex(1))) record = lua_touserdata(L, 1);
        lua_pop(L, 1);
    }
    if (!record) record = luaL_checkudata(L, 1, lua_Accumulator::className);
    if (!static_cast<engine::ScriptRecord*>(record)->object) luaL_error(L, "Accumulator object was released");
    return accumulatorOf(record)->addFrom(L, 2);
}

int uncheckedAdd(lua_State* L) {
    return accumulatorOf(lua_touserdata(L, 1))->addFrom(L, 2);
}

constexpr int kCalls = 2000000;
constexpr int kRounds = 15;
constexpr int kLoops = 4;
const char* const kLoopNames[kLoops] = {"boundLoop", "plainLoop", "collectedLoop", "uncheckedLoop"};

const char* const kScript =
    "Accumulator.plainAdd = plainAdd\n"
    "Accumulator.uncheckedAdd = uncheckedAdd\n"
    "function boundLoop(n) local o = acc for i = 1, n do o:add(i) end end\n"
    "function plainLoop(n) local o = acc for i = 1, n do o:plainAdd(i) end end\n"
    "function collectedLoop(n) local o = collected for i = 1, n do o:add(i) end end\n"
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
    Lunar<lua_CollectedAccumulator>::Register(L);
    luaL_getmetatable(L, lua_Accumulator::className);
    lua_pushcclosure(L, plainAdd, 1);
    lua_setglobal(L, "plainAdd");
    lua_register(L, "uncheckedAdd", uncheckedAdd);
    auto* accumulator = new lua_Accumulator();
    Lunar<lua_Accumulator>::push(L, accumulator, false);
    lua_setglobal(L, "acc");
    auto* collected = new lua_CollectedAccumulator();
    Lunar<lua_CollectedAccumulator>::push(L, collected, false);
    lua_setglobal(L, "collected");
    if (luaL_dostring(L, kScript) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }

    double best[kLoops] = {1e9, 1e9, 1e9, 1e9};
    bool failed = false;
    for (int round = 0; round < kRounds; ++round) {
        for (int loop = 0; loop < kLoops; ++loop) {
            const double seconds = secondsOf(L, kLoopNames[loop]);
            failed = failed || seconds < 0;
            best[loop] = std::min(best[loop], seconds);
        }
    }
    const double sumOfLoop = double(kCalls) * (kCalls + 1) / 2;
    BenchGoals goals;
    if (failed || accumulator->m_total != 3 * kRounds * sumOfLoop ||
        collected->m_total != kRounds * sumOfLoop)
        goals.fail("the loops went wrong");
    lua_close(L);
    accumulator->release();
    collected->release();

    std::printf("bound method through thunk   %.1f ns per call\n", best[0] / kCalls * 1e9);
    std::printf("plain closure, same check    %.1f ns per call\n", best[1] / kCalls * 1e9);
    std::printf("thunk keeping the instance   %.1f ns per call\n", best[2] / kCalls * 1e9);
    std::printf("plain function, unchecked    %.1f ns per call\n", best[3] / kCalls * 1e9);
    goals.atMost("bound_call", best[0] / best[1], 1.15);
    goals.atMost("bound_call_collected", best[2] / best[1], 1.3);
    return goals.exitCode();
}
