#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "src/binding/Lunar.h"
#include "src/binding/LunarUserdata.h"
#include "src/binding/MethodEntries.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

// What the script wrappers of actions, eases and transitions share: their
// common members, argument reading and the hand-out of new objects.

// Declares the members every action wrapper has: its script class, the
// script push, the light-userdata address, a copy of its own class, and
// the action entries getTag, setTag and Update.
#define LUA_ACTION_WRAPPER_MEMBERS(Self)                                                                     \
    static const char className[];                                                                           \
    static Lunar<Self>::RegType methods[];                                                                   \
    int pushMeToLua(lua_State* L) override;                                                                  \
    virtual int getObject(lua_State* L);                                                                     \
    engine::Object* copyWithZone(engine::CopyZone* zone) override;                                           \
    using engine::Action::getTag;                                                                            \
    using engine::Action::setTag;                                                                            \
    int getTag(lua_State* L);                                                                                \
    int setTag(lua_State* L);                                                                                \
    int Update(lua_State* L)

// Defines them for the wrapper Self of the engine class Base.
#define LUA_ACTION_WRAPPER_DEFINE(Self, Base, ScriptName)                                                    \
    const char Self::className[] = ScriptName;                                                               \
    int Self::pushMeToLua(lua_State* L) {                                                                    \
        Lunar<Self>::push(L, this, false);                                                                   \
        return 1;                                                                                            \
    }                                                                                                        \
    int Self::getObject(lua_State* L) {                                                                      \
        lua_pushlightuserdata(L, this);                                                                      \
        return 1;                                                                                            \
    }                                                                                                        \
    engine::Object* Self::copyWithZone(engine::CopyZone* zone) {                                             \
        engine::CopyZone local;                                                                              \
        local.object = zone && zone->object ? zone->object : new Self();                                     \
        return Base::copyWithZone(&local);                                                                   \
    }                                                                                                        \
    int Self::getTag(lua_State* L) {                                                                         \
        return actionGetTag(L, this);                                                                        \
    }                                                                                                        \
    int Self::setTag(lua_State* L) {                                                                         \
        return actionSetTag(L, this);                                                                        \
    }                                                                                                        \
    int Self::Update(lua_State* L) {                                                                         \
        return actionUpdate(L, this);                                                                        \
    }

// The initialisation read from a call's arguments, to run on a new or the
// receiving object; empty when a required object argument is missing.
template <class W> using WrapperInit = std::function<void(W*)>;

int actionGetTag(lua_State* L, engine::Action* action);
int actionSetTag(lua_State* L, engine::Action* action);
int actionUpdate(lua_State* L, engine::Action* action);

// Raises the script error "<class>.<method>: ..." unless the call has one
// of the argument counts.
void requireArgCount(lua_State* L, const char* className, const char* method,
                     std::initializer_list<int> counts);
// A number argument (the argument error when it is none).
float numberArg(lua_State* L, int index);
// An integer argument reduced to 0-255 (300 gives 44, -1 gives 255).
uint8_t byteArg(lua_State* L, int index);
// An integer argument, truncated.
int integerArg(lua_State* L, int index);

// The engine object of class T at the index, or null for anything else.
template <class T> T* objectArg(lua_State* L, int index) {
    return dynamic_cast<T*>(getLunarEngineObject(L, index));
}

// Autoreleases a new object and pushes it as its own script class.
template <class W> int pushNew(lua_State* L, W* object) {
    object->autorelease();
    return object->pushMeToLua(L);
}

// create: a new W initialised by `init`, or nil without one.
template <class W> int createWrapper(lua_State* L, const WrapperInit<W>& init) {
    if (!init) {
        lua_pushnil(L);
        return 1;
    }
    W* object = new W();
    init(object);
    return pushNew(L, object);
}

// An autoreleased W (Sequence or Spawn) of the two actions; null when
// either is missing.
template <class W> W* makeActionPair(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    if (!a || !b) return nullptr;
    W* pair = new W();
    pair->initWithTwoActions(a, b);
    pair->autorelease();
    return pair;
}

// create of Sequence and Spawn: the actions folded into pairs from the
// left, up to the first argument that is no action; nil without a first
// action. One action is handed back as what it is: pushing it as a W
// would give scripts a W handle on another class.
template <class W> int createFolded(lua_State* L) {
    auto* folded = objectArg<engine::FiniteTimeAction>(L, 1);
    if (!folded) {
        lua_pushnil(L);
        return 1;
    }
    const int count = lua_gettop(L);
    for (int i = 2; i <= count; ++i) {
        auto* next = objectArg<engine::FiniteTimeAction>(L, i);
        if (!next) break;
        folded = makeActionPair<W>(folded, next);
    }
    return folded->pushMeToLua(L);
}
