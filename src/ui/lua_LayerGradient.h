#pragma once

#include "engine/scene/LayerGradient.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchInterface.h"

// Script class LayerGradient: the engine gradient layer (its own touch
// handling; touches never reach Lua functions).
class lua_LayerGradient : public engine::LayerGradient, public lua_TouchInterface {
public:
    static const char className[];
    static Lunar<lua_LayerGradient>::RegType methods[];

    lua_LayerGradient() = default;
    // 2 arguments: the size; 10: start colour, end colour, direction.
    explicit lua_LayerGradient(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    // A gradient layer of the same colours, direction and subtree.
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }

    int setIsTouchEnabled(lua_State* L);
    int initWithColor(lua_State* L);
    int setContentSize(lua_State* L);
    using engine::LayerGradient::initWithColor;
    using engine::LayerGradient::setContentSize;
    using engine::LayerGradient::setIsTouchEnabled;
};
