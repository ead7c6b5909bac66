#pragma once

#include "engine/base/Object.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

// The calls of bound methods whose members are running in one Lua state,
// for the classes whose instances collection may delete; outermost first.
// The method takes its instance off the stack before the member runs, so a
// collection inside the member may finalize the instance's userdata: the
// deletion of an object with a call in flight waits until the outermost of
// those calls ends.
//
// A call is known by the address of a local of its C frame. Frames of one
// thread nest downwards, so the calls' frames fall from first to last. A
// call whose member raised or yielded never ends: its frame is gone, and it
// is dropped when a later call starts from a frame no deeper, when a call
// that encloses it ends, or when the state closes. The list is bounded; a
// call that finds no room keeps its instance some other way.
class LunarCallsInFlight {
public:
    // Finishes a deletion that waited. held keeps the object (null once
    // the object was destroyed meanwhile); the function deletes held.
    using Settle = void (*)(lua_State* L, engine::ScriptRecord* held);

    static constexpr std::size_t kCapacity = 64;
    // What begin answers when the list is full.
    static constexpr std::size_t kNoRoom = kCapacity;

    // The state's list, created on first use; pushes its userdata.
    static LunarCallsInFlight* push(lua_State* L);

    // Notes a call of a member of object from frame. Answers the call's
    // place for end, or kNoRoom.
    std::size_t begin(lua_State* L, void* object, std::uintptr_t frame) {
        while (m_count > 0 && m_calls[m_count - 1].frame <= frame)
            [[unlikely]] dropLast(L);
        if (m_count == kCapacity || m_closed) [[unlikely]]
            return kNoRoom;
        m_calls[m_count] = {object, frame, nullptr, nullptr};
        return m_count++;
    }

    // Ends the call at place and every call begun inside it.
    void end(lua_State* L, std::size_t place) {
        if (m_count == place + 1 && !m_calls[place].held) [[likely]] {
            m_count = place;
            return;
        }
        endFrom(L, place);
    }

    // For a finalizer running at frame, about to delete object: when a call
    // of object may still be running, the outermost such call will finish
    // the deletion when it ends (through settle, with the record that hold
    // makes of object, once), and the answer is true.
    bool defer(void* object, std::uintptr_t frame, engine::ScriptRecord* (*hold)(void* object),
               Settle settle);

    // Calls in the list.
    std::size_t size() const { return m_count; }

private:
    struct Call {
        void* object;
        std::uintptr_t frame;
        engine::ScriptRecord* held;
        Settle settle;
    };

    void dropLast(lua_State* L);
    void endFrom(lua_State* L, std::size_t place);
    // The list's finalizer (the state closes): every waiting deletion is
    // finished, and later calls find no room.
    static int close(lua_State* L);

    std::array<Call, kCapacity> m_calls{};
    std::size_t m_count = 0;
    bool m_closed = false;
};
