/*
 * Gives Lua access to the engine's sprite-frame cache through small facade objects that hold no
 * frames themselves. Loading, lookup and purging all go to the engine's own shared cache, so it
 * makes no difference which facade a script calls. The static weak reference and the ever-made
 * flag serve only to decide which facade sharedSpriteFrameCache returns. Some facade must have
 * been constructed before that call can give anything but nil.
 */
#include "src/ui/lua_SpriteFrameCache.h"

#include "engine/sprite/SpriteFrameCache.h"
#include "src/binding/ObjectEntries.h"

const char lua_SpriteFrameCache::className[] = "SpriteFrameCache";

Lunar<lua_SpriteFrameCache>::RegType lua_SpriteFrameCache::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"sharedSpriteFrameCache", &lua_SpriteFrameCache::sharedSpriteFrameCache},
    {"addSpriteFramesWithFile", &lua_SpriteFrameCache::addSpriteFramesWithFile},
    {"spriteFrameByName", &lua_SpriteFrameCache::spriteFrameByName},
    {nullptr, nullptr},
};

engine::WeakRef<lua_SpriteFrameCache> lua_SpriteFrameCache::m_pShareMe;
bool lua_SpriteFrameCache::s_bEverMade = false;

lua_SpriteFrameCache::lua_SpriteFrameCache() {
    // A living shared facade keeps its place; later ones work but are not registered.
    if (m_pShareMe.get()) return;
    m_pShareMe.reset(this);
    s_bEverMade = true;
}

lua_SpriteFrameCache* lua_SpriteFrameCache::shared() {
    if (!s_bEverMade) return nullptr;
    // The result needs no storing here, since the constructor registers the new facade in
    // m_pShareMe, which the return then reads.
    if (!m_pShareMe.get()) (new lua_SpriteFrameCache())->autorelease();
    return m_pShareMe.get();
}

// Delegating to the default constructor lets a script-made facade register as the shared one too.
lua_SpriteFrameCache::lua_SpriteFrameCache(lua_State*) : lua_SpriteFrameCache() {
    autorelease();
}

int lua_SpriteFrameCache::pushMeToLua(lua_State* L) {
    Lunar<lua_SpriteFrameCache>::push(L, this, false);
    return 1;
}

int lua_SpriteFrameCache::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_SpriteFrameCache::sharedSpriteFrameCache(lua_State* L) {
    lua_SpriteFrameCache* facade = shared();
    if (!facade) {
        lua_pushnil(L);
        return 1;
    }
    return facade->pushMeToLua(L);
}

int lua_SpriteFrameCache::addSpriteFramesWithFile(lua_State* L) {
    const int count = lua_gettop(L);
    if (count != 1 && count != 2) return 0;
    // The count doubles as the index of the last argument: with two arguments, index 2 is read and
    // the first is ignored.
    if (const char* plist = lua_tostring(L, count))
        engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist);
    return 0;
}

int lua_SpriteFrameCache::spriteFrameByName(lua_State* L) {
    // Raises a Lua error, and so does not return, when the argument is neither a string nor a
    // number.
    const char* name = luaL_checkstring(L, 1);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, true);
    if (!frame) {
        lua_pushnil(L);
        return 1;
    }
    // Light userdata is a bare pointer: Lua does not keep the frame alive through it.
    lua_pushlightuserdata(L, frame);
    return 1;
}

int lua_removeUnusedSpriteFrames(lua_State*) {
    engine::SpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
    return 0;
}
