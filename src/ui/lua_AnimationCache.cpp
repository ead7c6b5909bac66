/*
 * Forwards script calls to the engine's shared animation cache; the facade holds no animations of
 * its own.
 */
#include "src/ui/lua_AnimationCache.h"

#include "engine/sprite/AnimationCache.h"
#include "src/ui/lua_ActionSupport.h"
#include "src/ui/lua_Animation.h"

const char lua_AnimationCache::className[] = "AnimationCache";

Lunar<lua_AnimationCache>::RegType lua_AnimationCache::methods[] = {
    {"addAnimation", &lua_AnimationCache::addAnimation},
    {"removeAnimationByName", &lua_AnimationCache::removeAnimationByName},
    {"animationByName", &lua_AnimationCache::animationByName},
    {"release", &lua_AnimationCache::release},
    {nullptr, nullptr},
};

int lua_AnimationCache::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_AnimationCache::addAnimation(lua_State* L) {
    auto* animation = objectArg<engine::Animation>(L, 1);
    // Only a true string is taken as the name, so a number is silently ignored here, while the two
    // entries below accept it through luaL_checkstring and raise an error for other types.
    if (!animation || lua_type(L, 2) != LUA_TSTRING) return 0;
    engine::AnimationCache::sharedAnimationCache()->addAnimation(animation, lua_tostring(L, 2));
    return 0;
}

int lua_AnimationCache::removeAnimationByName(lua_State* L) {
    engine::AnimationCache::sharedAnimationCache()->removeAnimationByName(luaL_checkstring(L, 1));
    return 0;
}

int lua_AnimationCache::animationByName(lua_State* L) {
    return lua_Animation::pushCached(L, luaL_checkstring(L, 1));
}

int lua_AnimationCache::release(lua_State*) {
    // Only the facade goes, not the shared cache. The object is gone after this line, so nothing
    // below may touch a member.
    delete this;
    return 0;
}
