/*
 * Joins the engine's layer with the Lua touch interface, so one object is both a scene node and a
 * receiver of script touches. The script forms take a lua_State and return the number of results
 * they push; the using declarations keep the engine's overloads of the same names callable beside
 * them.
 */
#pragma once

#include "engine/scene/Layer.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchInterface.h"

// Script class Layer: an engine layer whose touches go to the Lua functions
// of its touch name (no lock, cool time or click sound).
class lua_Layer : public engine::Layer, public lua_TouchInterface {
public:
    static const char className[];
    static Lunar<lua_Layer>::RegType methods[];

    // Leaves init and autorelease undone; copyWithZone calls init itself.
    lua_Layer() = default;
    // Initialises and autoreleases, and reads no argument.
    explicit lua_Layer(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    bool checkLuaTouchFunctions() override { return CheckExistLuaTouchFunction(); }
    // Registers without looking at whether a Lua function exists.
    void registerLuaTouch() override;

    int setIsTouchEnabled(lua_State* L);
    int setOpacity(lua_State* L);
    int getOpacity(lua_State* L);
    using engine::Layer::getOpacity;
    using engine::Layer::setIsTouchEnabled;
    using engine::Layer::setOpacity;
    using lua_TouchInterface::getEnableLuaTouch;
    using lua_TouchInterface::setEnableLuaTouch;
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
};
