#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"
#include "src/binding/Lunar.h"

// What the script wrappers of transitions share: reading their arguments.

struct TransitionArgs {
    float duration = 0;
    engine::Scene* scene = nullptr;
    int orientation = 0;
    bool hasColor = false;
    engine::Color3B color{0, 0, 0};
};

enum class TransitionArgKind {
    Plain,    // duration, scene
    Oriented, // duration, scene, orientation
    Coloured, // duration, scene, or duration, scene, r, g, b
};

// Reads (and checks) a transition's arguments: a wrong argument count or a
// duration that is no number is the script error; so is a missing scene
// when `sceneRequired`, else false answers it.
bool readTransitionArgs(lua_State* L, const char* className, TransitionArgKind kind, bool sceneRequired,
                        TransitionArgs& args);

// Declares the members every transition wrapper has.
#define LUA_TRANSITION_WRAPPER_MEMBERS(Self, Base)                                                           \
    static const char className[];                                                                           \
    static Lunar<Self>::RegType methods[];                                                                   \
    Self() = default;                                                                                        \
    /* The script constructor: initialised from its arguments, autoreleased. */                              \
    explicit Self(lua_State* L);                                                                             \
    /* Raises the script error for arguments the constructor cannot take. */                                 \
    static void checkConstructorArguments(lua_State* L);                                                     \
    int pushMeToLua(lua_State* L) override;                                                                  \
    virtual int getObject(lua_State* L);                                                                     \
    using Base::initWithDuration;                                                                            \
    int initWithDuration(lua_State* L)
