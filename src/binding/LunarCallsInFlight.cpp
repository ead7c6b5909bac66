#include "src/binding/LunarCallsInFlight.h"

#include <new>

namespace {

// The registry names of the list's metatable and of the list.
const char kMetatable[] = "lunar calls in flight";
const char kList[] = "lunar calls in flight of the state";

} // namespace

LunarCallsInFlight* LunarCallsInFlight::push(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kList);
    if (auto* calls = static_cast<LunarCallsInFlight*>(luaL_testudata(L, -1, kMetatable))) return calls;
    lua_pop(L, 1);
    auto* calls = new (lua_newuserdata(L, sizeof(LunarCallsInFlight))) LunarCallsInFlight();
    luaL_newmetatable(L, kMetatable);
    lua_pushcfunction(L, close);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kList);
    return calls;
}

bool LunarCallsInFlight::defer(void* object, std::uintptr_t frame, engine::ScriptRecord* (*hold)(void*),
                               Settle settle) {
    if (m_closed) return false;
    // The calls still running are the first ones, whose frames lie above
    // the finalizer's.
    for (std::size_t place = 0; place < m_count && m_calls[place].frame > frame; ++place) {
        Call& call = m_calls[place];
        if (call.object != object) continue;
        if (!call.held) {
            call.held = hold(object);
            call.settle = settle;
        }
        return true;
    }
    return false;
}

void LunarCallsInFlight::dropLast(lua_State* L) {
    // Off the list first: the deletion may run members of its own.
    const Call call = m_calls[--m_count];
    if (call.held) call.settle(L, call.held);
}

void LunarCallsInFlight::endFrom(lua_State* L, std::size_t place) {
    while (m_count > place)
        dropLast(L);
}

int LunarCallsInFlight::close(lua_State* L) {
    auto* calls = static_cast<LunarCallsInFlight*>(luaL_checkudata(L, 1, kMetatable));
    calls->m_closed = true;
    calls->endFrom(L, 0);
    return 0;
}
