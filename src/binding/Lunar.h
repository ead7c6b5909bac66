#pragma once

#include "engine/base/Object.h"
#include "src/binding/LunarCallsInFlight.h"
#include "src/binding/LunarFacade.h"
#include "src/binding/LunarUserdata.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>

// Exposes a native class T to a Lua state as a script class. T declares
//   static const char className[];              the script name
//   static Lunar<T>::RegType methods[];         ended by {nullptr, nullptr}
// and a constructor taking the Lua state, or none, for scripts.
//
// Everything lives in the state: a global class table named className with
// one method closure per entry, its "new" and its "__call" constructor, and a
// registry metatable of the same name holding the weak object cache
// "userdata" and the weak-keyed set "do not trash". A userdata never keeps
// its object alive; collection deletes the object only for instances that a
// class registered with Register constructed, while their delete flag is set,
// and never while one of the object's members runs.
template <class T> class Lunar {
public:
    using Member = int (T::*)(lua_State*);
    struct RegType {
        const char* name;
        Member mfunc;
    };

    static void Register(lua_State* L) { registerClass(L, new_T, thunkKeepingInstance); }
    static void Register_noGc(lua_State* L) { registerClass(L, new_T_noGc, thunk); }

    // Pushes one value: nil for a null object, else the object's userdata of
    // this class, created when none is alive (gc false keeps collection from
    // ever deleting the object). Answers the stack index of the value.
    static int push(lua_State* L, T* obj, bool gc) {
        if (!obj) {
            lua_pushnil(L);
            return lua_gettop(L);
        }
        luaL_getmetatable(L, T::className);
        if (lua_isnil(L, -1)) luaL_error(L, "%s missing metatable", T::className);
        const int metatable = lua_gettop(L);
        void* stored = toStored(obj);
        subtable(L, metatable, "userdata", "v");
        lua_pushlightuserdata(L, stored);
        lua_rawget(L, -2);
        if (!holds(L, -1, stored)) {
            lua_pop(L, 1);
            createUserdata(L, metatable, obj, gc);
        }
        lua_replace(L, metatable);
        lua_settop(L, metatable);
        return metatable;
    }

    static int new_T(lua_State* L) { return construct(L, true); }
    static int new_T_noGc(lua_State* L) { return construct(L, false); }

    // Calls the member of the method entry in upvalue 1 on the instance in
    // argument 1, which must have this class's metatable (upvalue 2).
    static int thunk(lua_State* L) {
        T* obj = checkInstance(L);
        lua_remove(L, 1);
        auto* entry = static_cast<const RegType*>(lua_touserdata(L, lua_upvalueindex(1)));
        return (obj->*(entry->mfunc))(L);
    }
    // The thunk of the method at index I of T::methods, with the same
    // upvalues: it reads its member from the table itself. The first
    // kIndexedMethods methods of a class get one; the others use thunk.
    // Hidden: the library keeps its many thunks out of its exported symbols.
    template <std::size_t I> [[gnu::visibility("hidden")]] static int indexedThunk(lua_State* L) {
        return callOnInstance(L, T::methods[I].mfunc);
    }

    // The thunk of classes whose instances collection may delete: a script
    // may call a method on an instance it keeps nowhere, and a collection
    // inside the member must not delete the object under it. The call is
    // noted in the state's calls in flight (the slot in upvalue 1 points at
    // them), whose end finishes a deletion that came meanwhile. When the
    // list has no room, the instance stays on this frame's stack instead,
    // through a nested call.
    static int thunkKeepingInstance(lua_State* L) {
        T* obj = checkInstance(L);
        auto* slot = static_cast<const MethodSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
        const char frame = 0;
        const std::size_t place =
            slot->calls->begin(L, toStored(obj), reinterpret_cast<std::uintptr_t>(&frame));
        if (place == LunarCallsInFlight::kNoRoom) [[unlikely]]
            return callKeepingOnStack(L, slot->entry, obj);
        lua_remove(L, 1);
        const int results = (obj->*(slot->entry->mfunc))(L);
        slot->calls->end(L, place);
        return results;
    }

    // The finalizer of the userdata. An object whose member is running is
    // deleted when the outermost such call ends (upvalue 1, the state's
    // calls in flight, for classes that collection may delete).
    // Collection calls this with a userdata of the class; a script that
    // reaches the hidden metatable may call it with anything, which is
    // ignored.
    static int gc_T(lua_State* L) {
        auto* record = static_cast<engine::ScriptRecord*>(luaL_testudata(L, 1, T::className));
        if (!record) return 0;
        const bool keep = inDoNotTrash(L, 1);
        void* stored = record->object;
        unlink(record);
        record->object = nullptr;
        if (keep || !stored || !record->deleteFlag) return 0;
        auto* calls = static_cast<LunarCallsInFlight*>(lua_touserdata(L, lua_upvalueindex(1)));
        const char frame = 0;
        if (calls &&
            calls->defer(stored, reinterpret_cast<std::uintptr_t>(&frame), holdObject, settleDeletion))
            return 0;
        delete fromStored(stored);
        return 0;
    }

    static int tostring_T(lua_State* L) {
        auto* record = static_cast<engine::ScriptRecord*>(luaL_checkudata(L, 1, T::className));
        char address[32];
        std::snprintf(address, sizeof address, "%p", record->object);
        lua_pushfstring(L, "%s (%s)", T::className, address);
        return 1;
    }

    // Leaves on top the table under name in the table at tindex, creating it
    // (its own metatable, "__mode" = mode) when absent.
    static void subtable(lua_State* L, int tindex, const char* name, const char* mode) {
        tindex = lua_absindex(L, tindex);
        lua_pushstring(L, name);
        lua_rawget(L, tindex);
        if (!lua_isnil(L, -1)) return;
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setmetatable(L, -2);
        lua_pushstring(L, mode);
        set(L, -2, "__mode");
        lua_pushvalue(L, -1);
        set(L, tindex, name);
    }

    // Stores the value on top into the table at tindex under key; pops it.
    static void set(lua_State* L, int tindex, const char* key) { lua_setfield(L, tindex, key); }

private:
    static constexpr bool kEngineClass = std::is_base_of_v<engine::Object, T>;
    // Whether the object keeps the list of its records, which its
    // destruction clears.
    static constexpr bool kTracksRecords = kEngineClass || std::is_base_of_v<LunarFacade, T>;

    // The record keeps an engine object as its Object base, so that the
    // object's destruction and lua_getLunarObject see the same pointer.
    static void* toStored(T* obj) {
        if constexpr (kEngineClass)
            return static_cast<engine::Object*>(obj);
        else
            return obj;
    }
    static T* fromStored(void* stored) {
        if constexpr (kEngineClass)
            return static_cast<T*>(static_cast<engine::Object*>(stored));
        else
            return static_cast<T*>(stored);
    }

    // Upvalue 1 of a method closure of a collected class: its entry and the
    // state's calls in flight (upvalue 3 keeps their userdata).
    struct MethodSlot {
        const RegType* entry;
        LunarCallsInFlight* calls;
    };

    // A record of its own that keeps the object of a deletion that waits
    // for a call to end; the object's destruction clears it.
    static engine::ScriptRecord* holdObject(void* stored) {
        auto* held = new engine::ScriptRecord{};
        held->object = stored;
        if constexpr (kTracksRecords) recordsOf(stored).attach(held);
        return held;
    }

    // Finishes the deletion that waited for the calls of its object to end.
    // A userdata of the object that a script got meanwhile takes it over:
    // its collection deletes the object.
    static void settleDeletion(lua_State* L, engine::ScriptRecord* held) {
        void* stored = held->object;
        unlink(held);
        delete held;
        if (!stored) return;
        if (engine::ScriptRecord* record = takeOverByLiveUserdata(L, stored)) {
            record->deleteFlag = 1;
            return;
        }
        delete fromStored(stored);
    }

    // The record of this class's userdata of stored, when one is alive; it
    // leaves the do-not-trash set. Leaves the stack as it was.
    static engine::ScriptRecord* takeOverByLiveUserdata(lua_State* L, void* stored) {
        luaL_checkstack(L, 4, nullptr);
        const int top = lua_gettop(L);
        engine::ScriptRecord* record = nullptr;
        luaL_getmetatable(L, T::className);
        if (lua_istable(L, -1)) {
            const int metatable = lua_gettop(L);
            lua_getfield(L, metatable, "userdata");
            if (lua_istable(L, -1)) {
                lua_pushlightuserdata(L, stored);
                lua_rawget(L, -2);
                if (holds(L, -1, stored)) {
                    record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, -1));
                    lua_getfield(L, metatable, "do not trash");
                    if (lua_istable(L, -1)) {
                        lua_pushvalue(L, -2);
                        lua_pushnil(L);
                        lua_rawset(L, -3);
                    }
                }
            }
        }
        lua_settop(L, top);
        return record;
    }

    // What thunk does once it has the member: shared by the indexed thunks
    // of the class, which stay a load and a jump each.
    [[gnu::noinline, gnu::visibility("hidden")]] static int callOnInstance(lua_State* L, Member member) {
        T* obj = checkInstance(L);
        lua_remove(L, 1);
        return (obj->*member)(L);
    }

    static constexpr std::size_t kIndexedMethods = 64;
    template <std::size_t... I>
    static constexpr std::array<lua_CFunction, sizeof...(I)> indexedThunks(std::index_sequence<I...>) {
        return {&indexedThunk<I>...};
    }
    // The thunk for the method at index i of T::methods.
    static lua_CFunction plainThunkFor(std::size_t i) {
        static constexpr auto thunks = indexedThunks(std::make_index_sequence<kIndexedMethods>());
        return i < thunks.size() ? thunks[i] : thunk;
    }

    static void registerClass(lua_State* L, lua_CFunction constructor, lua_CFunction dispatch) {
        lua_newtable(L);
        const int classTable = lua_gettop(L);
        luaL_newmetatable(L, T::className);
        const int metatable = lua_gettop(L);
        lunar_markClassMetatable(L, metatable, kEngineClass);
        lua_pushvalue(L, classTable);
        lua_setglobal(L, T::className);

        lua_pushvalue(L, classTable);
        set(L, metatable, "__metatable");
        lua_pushvalue(L, classTable);
        set(L, metatable, "__index");
        lua_pushcfunction(L, tostring_T);
        set(L, metatable, "__tostring");
        LunarCallsInFlight* calls = nullptr;
        if (dispatch == thunkKeepingInstance) {
            calls = LunarCallsInFlight::push(L);
            lua_pushcclosure(L, gc_T, 1);
        } else {
            lua_pushcfunction(L, gc_T);
        }
        set(L, metatable, "__gc");

        lua_newtable(L);
        lua_pushcfunction(L, constructor);
        lua_pushvalue(L, -1);
        set(L, classTable, "new");
        set(L, -2, "__call");
        lua_setmetatable(L, classTable);

        for (const RegType* entry = T::methods; entry->name; ++entry) {
            if (calls) {
                new (lua_newuserdata(L, sizeof(MethodSlot))) MethodSlot{entry, calls};
                lua_pushvalue(L, metatable);
                LunarCallsInFlight::push(L);
                lua_pushcclosure(L, dispatch, 3);
            } else {
                lua_pushlightuserdata(L, const_cast<RegType*>(entry));
                lua_pushvalue(L, metatable);
                lua_pushcclosure(L, plainThunkFor(static_cast<std::size_t>(entry - T::methods)), 2);
            }
            set(L, classTable, entry->name);
        }
        lua_pop(L, 2);
    }

    // Whether the value at index is a userdata whose record holds stored:
    // a cache entry left by a destroyed object at the same address is not.
    static bool holds(lua_State* L, int index, void* stored) {
        auto* record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, index));
        return record && record->object == stored;
    }

    // Below the cache on top: a new userdata of obj in the cache (and in the
    // do-not-trash set unless gc), linked into an engine object.
    static void createUserdata(lua_State* L, int metatable, T* obj, bool gc) {
        void* stored = toStored(obj);
        auto* record = new (lua_newuserdata(L, sizeof(engine::ScriptRecord))) engine::ScriptRecord{};
        record->object = stored;
        lua_pushlightuserdata(L, stored);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
        if (!gc) {
            subtable(L, metatable, "do not trash", "k");
            lua_pushvalue(L, -2);
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
        lua_pushvalue(L, metatable);
        lua_setmetatable(L, -2);
        if constexpr (kTracksRecords) recordsOf(stored).attach(record);
    }

    static engine::ScriptRecordList& recordsOf(void* stored) {
        if constexpr (kEngineClass)
            return static_cast<engine::Object*>(stored)->scriptRecords();
        else
            return static_cast<LunarFacade*>(fromStored(stored))->scriptRecords();
    }

    static void unlink(engine::ScriptRecord* record) {
        if constexpr (kTracksRecords) {
            if (record->object) recordsOf(record->object).detach(record);
        }
    }

    static bool inDoNotTrash(lua_State* L, int index) {
        if (!lua_getmetatable(L, index)) return false;
        lua_getfield(L, -1, "do not trash");
        bool found = false;
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, index);
            lua_rawget(L, -2);
            found = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        return found;
    }

    static T* checkInstance(lua_State* L) {
        engine::ScriptRecord* record = nullptr;
        if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
            if (lua_rawequal(L, -1, lua_upvalueindex(2)))
                record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, 1));
            lua_pop(L, 1);
        }
        // The library's own check raises its standard argument error.
        if (!record) record = static_cast<engine::ScriptRecord*>(luaL_checkudata(L, 1, T::className));
        if (!record->object) luaL_error(L, "%s object was released", T::className);
        return fromStored(record->object);
    }

    // thunkKeepingInstance's way for a call that finds no room among the
    // calls in flight: the instance stays on this frame's stack while the
    // member runs in a nested call.
    static int callKeepingOnStack(lua_State* L, const RegType* entry, T* obj) {
        const int args = lua_gettop(L) - 1;
        luaL_checkstack(L, 1, nullptr);
        // The member and its object go to callMember through s_pending. A
        // finalizer that runs as the call starts may make calls of its own;
        // each puts back what it found, so callMember gets its own.
        const Pending outer = s_pending;
        s_pending = {entry, obj};
        lua_pushcfunction(L, callMember);
        lua_insert(L, 2);
        lua_call(L, args, LUA_MULTRET);
        s_pending = outer;
        return lua_gettop(L) - 1;
    }

    // Runs the member that callKeepingOnStack handed over, with the
    // member's own arguments.
    static int callMember(lua_State* L) {
        const Pending pending = s_pending;
        s_pending = {};
        if (!pending.entry) return luaL_error(L, "%s method called out of turn", T::className);
        return (pending.obj->*(pending.entry->mfunc))(L);
    }
    struct Pending {
        const RegType* entry = nullptr;
        T* obj = nullptr;
    };
    static inline thread_local Pending s_pending;

    // A class whose script constructor takes required arguments checks
    // them first (checkConstructorArguments raises the script error), so
    // that no half-built object is left behind by the error.
    static T* create(lua_State* L) {
        if constexpr (requires { T::checkConstructorArguments(L); }) T::checkConstructorArguments(L);
        if constexpr (std::is_constructible_v<T, lua_State*>)
            return new T(L);
        else
            return new T();
    }

    static int construct(lua_State* L, bool gc) {
        if (lua_gettop(L) > 0) lua_remove(L, 1);
        push(L, create(L), gc);
        return 1;
    }
};
