#pragma once

#include "engine/audio/SimpleAudioPlayer.h"
#include "src/binding/Lunar.h"
#include "src/binding/LunarFacade.h"

// Script class SimpleAudio: a facade over the engine's one audio player,
// which Lua deletes when it collects the facade; the player itself stays
// as it is (only "end" stops it).
class lua_SimpleAudio : public engine::SimpleAudioPlayer, public LunarFacade {
public:
    static const char className[];
    static Lunar<lua_SimpleAudio>::RegType methods[];

    lua_SimpleAudio() = default;
    explicit lua_SimpleAudio(lua_State*) {}

    virtual int getObject(lua_State* L);

    int end(lua_State* L);
    int setResource(lua_State* L);
    int preloadBackgroundMusic(lua_State* L);
    int playBackgroundMusic(lua_State* L);
    int stopBackgroundMusic(lua_State* L);
    int pauseBackgroundMusic(lua_State* L);
    int resumeBackgroundMusic(lua_State* L);
    int rewindBackgroundMusic(lua_State* L);
    int willPlayBackgroundMusic(lua_State* L);
    int isBackgroundMusicPlaying(lua_State* L);
    int getBackgroundMusicVolume(lua_State* L);
    int setBackgroundMusicVolume(lua_State* L);
    int getEffectsVolume(lua_State* L);
    int setEffectsVolume(lua_State* L);
    int playEffect(lua_State* L);
    int stopEffect(lua_State* L);
    int stopAllEffects(lua_State* L);
    int preloadEffect(lua_State* L);
    int unloadEffect(lua_State* L);
    int unloadAllEffect(lua_State* L);

private:
    static engine::SimpleAudioPlayer* player() { return engine::SimpleAudioPlayer::sharedEngine(); }
};
