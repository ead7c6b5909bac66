/*
 * Gives scripts frame animations, either looked up by name in the shared cache or newly made from
 * a table of sprite frames. animationWithName picks the case from the number and types of its
 * arguments. A duration is turned into a delay per unit by spreadOver, and the results go back to
 * the script through pushMeToLua.
 */
#include "src/ui/lua_Animation.h"

#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/binding/ObjectEntries.h"

#include <cstdio>

const char lua_Animation::className[] = "Animation";

Lunar<lua_Animation>::RegType lua_Animation::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"PrintTable", &lua_Animation::PrintTable},
    {"animationWithName", &lua_Animation::animationWithName},
    {nullptr, nullptr},
};

namespace {

// The sprite frames of a script table: light userdata that the sprite
// frame cache holds (anything else is skipped), from index 1 to its length.
std::vector<engine::SpriteFrame*> framesArg(lua_State* L, int index) {
    std::vector<engine::SpriteFrame*> frames;
    if (!lua_istable(L, index)) return frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::sharedSpriteFrameCache();
    const auto length = static_cast<int>(lua_rawlen(L, index));
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, i);
        // Only an address the cache holds is taken as a frame.
        const std::string* name =
            lua_islightuserdata(L, -1) ? cache->nameOfFrame(lua_touserdata(L, -1)) : nullptr;
        // The frame used is the one the cache returns for the name, not the pointer that came from
        // the script.
        if (engine::SpriteFrame* frame = name ? cache->spriteFrameByName(*name) : nullptr)
            frames.push_back(frame);
        lua_pop(L, 1);
    }
    return frames;
}

void spreadOver(engine::Animation* animation, float duration) {
    const float units = animation->getTotalDelayUnits();
    // A total of 4 units over 2 seconds gives 0.5 each; an animation without units keeps its
    // delay, as there is nothing to divide by.
    if (units > 0) animation->setDelayPerUnit(duration / units);
}

} // namespace

int lua_Animation::pushMeToLua(lua_State* L) {
    Lunar<lua_Animation>::push(L, this, false);
    return 1;
}

int lua_Animation::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

engine::Object* lua_Animation::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // An object already supplied in the zone is filled in place; otherwise a lua_Animation is made
    // here, so the copy keeps the script class. The cast below requires a supplied object to be a
    // lua_Animation as well.
    local.object = zone && zone->object ? zone->object : new lua_Animation();
    auto* copy = static_cast<lua_Animation*>(engine::Animation::copyWithZone(&local));
    copy->setName(getName());
    return copy;
}

lua_Animation* lua_Animation::animationWithFramesEx(const std::vector<engine::SpriteFrame*>& frames,
                                                    float delay) {
    auto* animation = new lua_Animation();
    for (engine::SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    // The delay is 0 unless the caller gives one; animationWithName relies on that default and
    // sets the real delay afterwards when it has a duration.
    animation->setDelayPerUnit(delay);
    animation->autorelease();
    return animation;
}

int lua_Animation::pushCached(lua_State* L, const char* name) {
    engine::Animation* cached = engine::AnimationCache::sharedAnimationCache()->animationByName(name);
    if (!cached) {
        lua_pushnil(L);
        return 1;
    }
    return cached->pushMeToLua(L);
}

int lua_Animation::PrintTable(lua_State* L) {
    if (!lua_istable(L, 2)) return 0;
    lua_rawgeti(L, 2, 1);
    lua_rawgeti(L, 2, 2);
    std::printf("%s %s\n", luaL_tolstring(L, -2, nullptr), luaL_tolstring(L, -1, nullptr));
    lua_pop(L, 4);
    return 0;
}

int lua_Animation::animationWithName(lua_State* L) {
    const int count = lua_gettop(L);
    const char* name = luaL_checkstring(L, 1);
    if (count == 1) return pushCached(L, name);
    // lua_type is strict here: a duration written as the string "2" does not count as a number and
    // the call ends in nil.
    if (count == 2 && lua_type(L, 2) == LUA_TNUMBER) {
        engine::Animation* cached = engine::AnimationCache::sharedAnimationCache()->animationByName(name);
        // This retimes the cached animation itself, so later lookups of the name see the new delay
        // too.
        if (cached) spreadOver(cached, static_cast<float>(lua_tonumber(L, 2)));
        return pushCached(L, name);
    }
    const bool framesOnly = count == 2 && lua_istable(L, 2);
    const bool timedFrames = count == 3 && lua_type(L, 2) == LUA_TNUMBER && lua_istable(L, 3);
    // Any other combination, such as a table in front of the duration, gives nil before an object
    // is made.
    if (!framesOnly && !timedFrames) {
        lua_pushnil(L);
        return 1;
    }
    lua_Animation* animation = animationWithFramesEx(framesArg(L, framesOnly ? 2 : 3));
    // The new animation only carries the name; it is not added to the cache here, so a script that
    // wants to find it by name later must add it itself.
    animation->setName(name);
    if (timedFrames) spreadOver(animation, static_cast<float>(lua_tonumber(L, 2)));
    return animation->pushMeToLua(L);
}
