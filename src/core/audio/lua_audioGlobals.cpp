/*
 * Gives Lua scripts global functions for music and effects, each forwarding to the shared
 * CRVAudioEngine. Every function answers true first, whether or not its argument was usable, and
 * the two volume getters add the volume as a second result. Path functions share withPath, which
 * checks the argument before calling.
 */
#include "src/core/audio/lua_audioGlobals.h"

#include "src/core/audio/CRVAudioEngine.h"

#include <lua.hpp>

namespace {

CRVAudioEngine* audio() {
    return CRVAudioEngine::sharedEngine();
}

int answerTrue(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

// A missing or non-string path calls nothing.
int withPath(lua_State* L, void (*call)(const char*)) {
    // The exact type is tested because lua_tostring would also accept a number; here a number
    // calls nothing.
    if (lua_type(L, 1) == LUA_TSTRING) call(lua_tostring(L, 1));
    return answerTrue(L);
}

int loadBackgroundMusic(lua_State* L) {
    // The lambda captures nothing, which lets it convert to the plain function pointer withPath
    // takes.
    return withPath(L, [](const char* path) { audio()->loadBackgroundMusic(path); });
}
int unloadBackgroundMusic(lua_State* L) {
    return withPath(L, [](const char* path) { audio()->unloadBackgroundMusic(path); });
}
int unloadAllBackgroundMusic(lua_State* L) {
    audio()->unloadAllBackgroundMusic();
    return answerTrue(L);
}
int playBackgroundMusic(lua_State* L) {
    // The loop flag is fixed to false; a second script argument is not read.
    return withPath(L, [](const char* path) { audio()->playBackgroundMusic(path, false); });
}
int stopBackgroundMusic(lua_State* L) {
    audio()->stopBackgroundMusic(false);
    return answerTrue(L);
}
int pauseBackgroundMusic(lua_State* L) {
    audio()->pauseBackgroundMusic();
    return answerTrue(L);
}
int resumeBackgroundMusic(lua_State* L) {
    audio()->resumeBackgroundMusic();
    return answerTrue(L);
}
int getBackgroundMusicVolume(lua_State* L) {
    lua_pushboolean(L, 1);
    lua_pushnumber(L, audio()->getBackgroundMusicVolume());
    return 2;
}
int setBackgroundMusicVolume(lua_State* L) {
    // Numeric strings such as "0.5" pass lua_isnumber too. Anything else leaves the volume as it
    // was.
    if (lua_isnumber(L, 1)) audio()->setBackgroundMusicVolume(static_cast<float>(lua_tonumber(L, 1)));
    return answerTrue(L);
}
int playSoundEffect(lua_State* L) {
    // The effect's id is dropped, so a script cannot pause or stop a single effect through these
    // globals.
    return withPath(L, [](const char* path) { audio()->playEffect(path, false); });
}
int getEffectsVolume(lua_State* L) {
    lua_pushboolean(L, 1);
    lua_pushnumber(L, audio()->getEffectsVolume());
    return 2;
}
int setEffectsVolume(lua_State* L) {
    if (lua_isnumber(L, 1)) audio()->setEffectsVolume(static_cast<float>(lua_tonumber(L, 1)));
    return answerTrue(L);
}

} // namespace

void registerAudioGlobals(lua_State* L) {
    static const luaL_Reg kGlobals[] = {
        {"loadBackgroundMusic", loadBackgroundMusic},
        {"unloadBackgroundMusic", unloadBackgroundMusic},
        {"unloadAllBackgroundMusic", unloadAllBackgroundMusic},
        {"playBackgroundMusic", playBackgroundMusic},
        {"stopBackgroundMusic", stopBackgroundMusic},
        {"pauseBackgroundMusic", pauseBackgroundMusic},
        {"resumeBackgroundMusic", resumeBackgroundMusic},
        {"getBackgroundMusicVolume", getBackgroundMusicVolume},
        {"setBackgroundMusicVolume", setBackgroundMusicVolume},
        {"playSoundEffect", playSoundEffect},
        {"getEffectsVolume", getEffectsVolume},
        {"setEffectsVolume", setEffectsVolume},
    };
    // Each name becomes a Lua global and replaces an existing global of that name.
    for (const luaL_Reg& global : kGlobals)
        lua_register(L, global.name, global.func);
}
