#pragma once

#include <lua.hpp>

#include <string>

// The main thread of a script state, forgotten once that state closes
// (lua_managerEx's close listener), so that a native object outliving its
// state never reaches into it.
class qelScriptState {
public:
    qelScriptState() = default;
    explicit qelScriptState(lua_State* L) { set(L); }

    // Keeps the main thread of L's state (null forgets).
    void set(lua_State* L);
    // The kept state, or null when none was kept or it has closed since.
    lua_State* get() const;

    // Forgets every kept state: called as the main state closes (and by
    // hosts that close a state of their own).
    static void stateClosing(lua_State* closing);

private:
    lua_State* m_pState = nullptr;
    unsigned m_uEpoch = 0;
};

// A registry reference to one script value, dropped when its holder goes or
// when the reference is set anew; never freed in a state that has closed.
class qelScriptRef {
public:
    qelScriptRef() = default;
    ~qelScriptRef() { reset(); }
    qelScriptRef(const qelScriptRef&) = delete;
    qelScriptRef& operator=(const qelScriptRef&) = delete;

    // Refers to the value at index of L.
    void set(lua_State* L, int index);
    void reset();
    // Whether a reference is held in a live state.
    bool isSet() const { return m_nRef != LUA_NOREF && m_state.get(); }
    // Pushes the value onto the state's stack; false (nothing pushed)
    // without a live reference.
    bool push() const;
    lua_State* state() const { return m_state.get(); }

private:
    qelScriptState m_state;
    int m_nRef = LUA_NOREF;
};

// Whether the value at index is a table or a full userdata: a script object
// with fields that callbacks are looked up in.
bool qelIsScriptObject(lua_State* L, int index);
