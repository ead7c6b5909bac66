#pragma once

#include "src/binding/Lunar.h"
#include "src/binding/LunarFacade.h"

// Script class AnimationCache: a facade over the engine's shared animation
// cache; its script "release" deletes the facade.
class lua_AnimationCache : public LunarFacade {
public:
    static const char className[];
    static Lunar<lua_AnimationCache>::RegType methods[];

    lua_AnimationCache() = default;
    explicit lua_AnimationCache(lua_State*) {}
    ~lua_AnimationCache() override = default;

    virtual int getObject(lua_State* L);
    // (animation, name): ignored unless both are given.
    int addAnimation(lua_State* L);
    int removeAnimationByName(lua_State* L);
    // The cached Animation, nil when absent.
    int animationByName(lua_State* L);
    int release(lua_State* L);
};
