#pragma once

#include <lua.hpp>

namespace engine {
class Node;
class Touch;
} // namespace engine

// The script touch mixin of every touchable node: decides from the node's
// touch name which Lua functions ("onTouchBegin_" N, "onTouchMove_" N,
// "onTouchEnd_" N, "onTouchEndEx_" N) handle its touches and calls them,
// as methods of the node's callback object when it has one, else as
// globals. It must be part of an engine node; otherwise every call fails.
class lua_TouchInterface {
public:
    // The click-sound player: (file name, loop) -> sound id.
    using PlayEffectFunc = unsigned (*)(const char* file, bool loop);

    lua_TouchInterface() = default;
    virtual ~lua_TouchInterface() = default;

    virtual void setEnableLuaTouch(bool enable) { m_bEnableLuaTouch = enable; }
    virtual bool getEnableLuaTouch() { return m_bEnableLuaTouch; }
    virtual bool containsTouchLocation(engine::Touch* touch);

    // Script forms: the flag read with lua_tobooleanEx; one boolean.
    int setEnableLuaTouch(lua_State* L);
    int getEnableLuaTouch(lua_State* L);

    bool getRegisterOnEnter() const { return m_bRegisterOnEnter; }
    void setRegisterOnEnter(bool on) { m_bRegisterOnEnter = on; }
    bool hasBeginFunction() const { return m_bHasBegin; }
    bool hasMoveFunction() const { return m_bHasMove; }
    bool hasEndFunction() const { return m_bHasEnd; }
    bool isInScrollLayer() const { return m_bInScrollLayer; }
    void setInScrollLayer(bool inside) { m_bInScrollLayer = inside; }

    // Recomputes the three has-function flags; whether any is set.
    bool CheckExistLuaTouchFunction();
    // The begin function's decision (false for none; false only when it
    // answers false).
    bool callLuaTouchBegin(engine::Touch* touch);
    void callLuaTouchMove(engine::Touch* touch);
    // With a prefix, the function prefix "_" N; else "onTouchEnd_" N.
    // False for none or when it answers the boolean false.
    bool callLuaTouchEnd(engine::Touch* touch, const char* prefix);
    bool callLuaTouchEndEx(engine::Touch* touch) { return callLuaTouchEnd(touch, "onTouchEndEx"); }
    // Plays the node's click sound when it has a begin or end function.
    static void playTouchSound(engine::Node* node);

    static void setISoundPlay(PlayEffectFunc player) { s_pPlayEffectFunc = player; }
    static PlayEffectFunc getISoundPlay() { return s_pPlayEffectFunc; }

    // Whether the touch lies in the node's box (0, 0, content size).
    static bool containsTouchInNode(engine::Node* node, engine::Touch* touch);
    // The state the callbacks run in (the main script state unless set).
    static lua_State* luaState();
    static void setLuaState(lua_State* L) { s_pState = L; }

    // Callback names longer than this are refused, never cut into.
    static constexpr int kNameBufferSize = 336;

    // Pushes the node's callback function of that name, looked up when
    // due: the callback object's method and then the object when the node
    // has one, else the global. Answers the argument count pushed (0 or
    // 1), or -1 (stack unchanged) for none.
    static int pushTouchFunction(lua_State* L, engine::Node* node, const char* name);

protected:
    engine::Node* touchNode();
    // The node's userdata, inside and the point in node space.
    int pushTouchArguments(lua_State* L, engine::Node* node, engine::Touch* touch, bool withInside);

    bool m_bEnableLuaTouch = true;
    bool m_bRegisterOnEnter = true;
    bool m_bHasBegin = false;
    bool m_bHasMove = false;
    bool m_bHasEnd = false;
    bool m_bInScrollLayer = false;
    bool m_bIsTouched = false;

    static PlayEffectFunc s_pPlayEffectFunc;
    static lua_State* s_pState;
};

// "%s" into the buffer with the name; false (buffer empty) when it does
// not fit.
bool qelFormatTouchName(char (&buffer)[lua_TouchInterface::kNameBufferSize], const char* format,
                        const char* a, const char* b = nullptr);
