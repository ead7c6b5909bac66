#pragma once

#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using ::testing::EndsWith;

// A bound engine class for the tests: two numbers from its script
// constructor, a count of destructions and of native releases.
class lua_Probe : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_Probe>::RegType methods[];
    static inline int s_destroyed = 0;

    lua_Probe() = default;
    explicit lua_Probe(lua_State* L) : m_a(luaL_optnumber(L, 1, 0)), m_b(luaL_optnumber(L, 2, 0)) {}
    ~lua_Probe() override { ++s_destroyed; }

    using engine::Object::release;
    void release() override {
        ++m_nativeReleases;
        engine::Object::release();
    }
    engine::Object* copyWithZone(engine::CopyZone*) override;
    int pushMeToLua(lua_State* L) override {
        Lunar<lua_Probe>::push(L, this, false);
        return 1;
    }
    virtual int getObject(lua_State* L) {
        lua_pushlightuserdata(L, this);
        return 1;
    }

    // Script members: the two numbers; how many arguments the member sees.
    int args(lua_State* L) {
        ++m_calls;
        lua_pushnumber(L, m_a);
        lua_pushnumber(L, m_b);
        return 2;
    }
    int argCount(lua_State* L) {
        ++m_calls;
        lua_pushinteger(L, lua_gettop(L));
        return 1;
    }

    double m_a = 0;
    double m_b = 0;
    int m_calls = 0;
    int m_nativeReleases = 0;
};

// A second class derived from the first, with its own script class.
class lua_DerivedProbe : public lua_Probe {
public:
    static const char className[];
    static Lunar<lua_DerivedProbe>::RegType methods[];

    int pushMeToLua(lua_State* L) override {
        Lunar<lua_DerivedProbe>::push(L, this, false);
        return 1;
    }
};

// Calls the function in argument 1, collects all garbage, then calls the
// function in argument 2 with the object pushed anew; no results.
template <class T> int handItselfOn(lua_State* L, T* self) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 1);
    lua_call(L, 0, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_pushvalue(L, 2);
    Lunar<T>::push(L, self, false);
    lua_call(L, 1, 0);
    return 0;
}

// A bound class that is no engine object, like the script-made facades.
class lua_PlainFacade {
public:
    static const char className[];
    static Lunar<lua_PlainFacade>::RegType methods[];
    static inline int s_destroyed = 0;
    static inline std::set<const lua_PlainFacade*> s_live;

    lua_PlainFacade() { s_live.insert(this); }
    ~lua_PlainFacade() {
        ++s_destroyed;
        s_live.erase(this);
    }
    int hello(lua_State* L) {
        lua_pushstring(L, "hello");
        return 1;
    }
    // Whether the object survives a full collection inside its own call.
    int collectDuring(lua_State* L) {
        const int before = s_destroyed;
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_pushboolean(L, s_destroyed == before && m_marker == 0x5eed);
        return 1;
    }
    // Answers its own arguments.
    int echo(lua_State* L) { return lua_gettop(L); }
    // Calls the function given with the rest of its arguments, then
    // answers whether this object survived a full collection meanwhile.
    int callBack(lua_State* L) {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_call(L, lua_gettop(L) - 1, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_pushboolean(L, s_live.count(this) == 1);
        return 1;
    }
    int fail(lua_State* L) { return luaL_error(L, "facade failed"); }
    int handsItselfOn(lua_State* L) { return handItselfOn(L, this); }
    // Yields its arguments.
    int yieldNow(lua_State* L) { return lua_yield(L, lua_gettop(L)); }

    int m_marker = 0x5eed;
};

// A fresh Lua state with the standard libraries and the test classes.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_Probe::s_destroyed = 0;
        lua_PlainFacade::s_destroyed = 0;
    }
    void TearDown() override {
        if (L) lua_close(L);
    }

    void registerAll() {
        Lunar<lua_Probe>::Register_noGc(L);
        Lunar<lua_DerivedProbe>::Register_noGc(L);
        Lunar<lua_PlainFacade>::Register(L);
    }

    // Runs a chunk that must succeed.
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // Runs a chunk that must fail; answers its error text.
    std::string error(const std::string& code) {
        if (luaL_dostring(L, code.c_str()) == LUA_OK) {
            lua_settop(L, 0);
            return "(no error)";
        }
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    // Runs a chunk that returns one value and answers it as text.
    std::string eval(const std::string& code) {
        if (luaL_dostring(L, ("return " + code).c_str()) != LUA_OK) {
            std::string text = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return text;
        }
        std::string text = luaL_tolstring(L, 1, nullptr);
        lua_settop(L, 0);
        return text;
    }
    void setGlobal(const char* name, lua_Probe* probe) {
        Lunar<lua_Probe>::push(L, probe, false);
        lua_setglobal(L, name);
    }
    void collect() {
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }

    lua_State* L = nullptr;
};
