/*
 * Lets scripts control music and effects through the shared audio player. Although the class
 * derives from the player type, its calls go to player() or to the static end, so separate script
 * objects steer the same sound. File and loop arguments pass through two helpers, and a call whose
 * file is not text does nothing instead of raising an error. Volume setters are stricter and
 * demand a number.
 */
#include "src/ui/lua_SimpleAudio.h"

const char lua_SimpleAudio::className[] = "SimpleAudio";

// Maps script names to methods; the null pair marks the end, so new entries belong above it.
Lunar<lua_SimpleAudio>::RegType lua_SimpleAudio::methods[] = {
    {"end", &lua_SimpleAudio::end},
    {"setResource", &lua_SimpleAudio::setResource},
    {"preloadBackgroundMusic", &lua_SimpleAudio::preloadBackgroundMusic},
    {"playBackgroundMusic", &lua_SimpleAudio::playBackgroundMusic},
    {"stopBackgroundMusic", &lua_SimpleAudio::stopBackgroundMusic},
    {"pauseBackgroundMusic", &lua_SimpleAudio::pauseBackgroundMusic},
    {"resumeBackgroundMusic", &lua_SimpleAudio::resumeBackgroundMusic},
    {"rewindBackgroundMusic", &lua_SimpleAudio::rewindBackgroundMusic},
    {"willPlayBackgroundMusic", &lua_SimpleAudio::willPlayBackgroundMusic},
    {"isBackgroundMusicPlaying", &lua_SimpleAudio::isBackgroundMusicPlaying},
    {"getBackgroundMusicVolume", &lua_SimpleAudio::getBackgroundMusicVolume},
    {"setBackgroundMusicVolume", &lua_SimpleAudio::setBackgroundMusicVolume},
    {"getEffectsVolume", &lua_SimpleAudio::getEffectsVolume},
    {"setEffectsVolume", &lua_SimpleAudio::setEffectsVolume},
    {"playEffect", &lua_SimpleAudio::playEffect},
    {"stopEffect", &lua_SimpleAudio::stopEffect},
    {"stopAllEffects", &lua_SimpleAudio::stopAllEffects},
    {"preloadEffect", &lua_SimpleAudio::preloadEffect},
    {"unloadEffect", &lua_SimpleAudio::unloadEffect},
    {"unloadAllEffect", &lua_SimpleAudio::unloadAllEffect},
    {nullptr, nullptr},
};

namespace {
// The file argument, or null when it is not text.
const char* fileArgument(lua_State* L) {
    // Numbers count as text, as elsewhere in Lua: 12 becomes "12", converted in place on the
    // stack. A missing argument, nil, a table or a boolean gives null.
    return lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
}
// The loop flag: read only when exactly two arguments are given.
bool loopArgument(lua_State* L) {
    // Lua truth applies, so 0 as the second argument means loop. A third argument turns the flag
    // off whatever the second one says.
    return lua_gettop(L) == 2 && !lua_isnil(L, 2) && lua_toboolean(L, 2);
}
} // namespace

// The light userdata is the bare address: Lua does not own it, and it is valid only while this
// object lives.
int lua_SimpleAudio::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_SimpleAudio::end(lua_State*) {
    engine::SimpleAudioPlayer::end();
    return 0;
}

// Accepts the call and ignores its arguments, with no effect on the player.
int lua_SimpleAudio::setResource(lua_State*) {
    return 0;
}

int lua_SimpleAudio::preloadBackgroundMusic(lua_State*) {
    return 0;
}

int lua_SimpleAudio::playBackgroundMusic(lua_State* L) {
    if (const char* file = fileArgument(L)) player()->playBackgroundMusic(file, loopArgument(L));
    return 0;
}

// A missing or nil argument reads as false, so the flag is passed as true only when the script
// asks for it.
int lua_SimpleAudio::stopBackgroundMusic(lua_State* L) {
    player()->stopBackgroundMusic(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_SimpleAudio::pauseBackgroundMusic(lua_State*) {
    player()->pauseBackgroundMusic();
    return 0;
}

int lua_SimpleAudio::resumeBackgroundMusic(lua_State*) {
    player()->resumeBackgroundMusic();
    return 0;
}

int lua_SimpleAudio::rewindBackgroundMusic(lua_State*) {
    player()->rewindBackgroundMusic();
    return 0;
}

int lua_SimpleAudio::willPlayBackgroundMusic(lua_State*) {
    player()->willPlayBackgroundMusic();
    return 0;
}

int lua_SimpleAudio::isBackgroundMusicPlaying(lua_State* L) {
    lua_pushboolean(L, player()->isBackgroundMusicPlaying());
    return 1;
}

int lua_SimpleAudio::getBackgroundMusicVolume(lua_State* L) {
    lua_pushnumber(L, player()->getBackgroundMusicVolume());
    return 1;
}

// luaL_checknumber raises a Lua error for anything that is not a number or numeric string, so the
// player is not touched then. The value is passed on without clamping.
int lua_SimpleAudio::setBackgroundMusicVolume(lua_State* L) {
    player()->setBackgroundMusicVolume(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_SimpleAudio::getEffectsVolume(lua_State* L) {
    lua_pushnumber(L, player()->getEffectsVolume());
    return 1;
}

int lua_SimpleAudio::setEffectsVolume(lua_State* L) {
    player()->setEffectsVolume(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

// Returns the player's number for the effect. Without a usable file it returns no value, so a
// variable assigned from the call holds nil, which stopEffect ignores.
int lua_SimpleAudio::playEffect(lua_State* L) {
    const char* file = fileArgument(L);
    if (!file) return 0;
    lua_pushnumber(L, player()->playEffect(file, loopArgument(L)));
    return 1;
}

// Tells no argument from nil: an empty call stops effect 0, while an explicit nil stops nothing.
// Other values that are not numeric convert to 0.
int lua_SimpleAudio::stopEffect(lua_State* L) {
    if (lua_gettop(L) == 0) {
        player()->stopEffect(0);
        return 0;
    }
    if (!lua_isnil(L, 1)) player()->stopEffect(static_cast<unsigned>(lua_tointeger(L, 1)));
    return 0;
}

int lua_SimpleAudio::stopAllEffects(lua_State*) {
    player()->stopAllEffects();
    return 0;
}

int lua_SimpleAudio::preloadEffect(lua_State* L) {
    if (const char* file = fileArgument(L)) player()->preloadEffect(file);
    return 0;
}

int lua_SimpleAudio::unloadEffect(lua_State* L) {
    if (const char* file = fileArgument(L)) player()->unloadEffect(file);
    return 0;
}

int lua_SimpleAudio::unloadAllEffect(lua_State*) {
    player()->unloadAllEffects();
    return 0;
}
