#pragma once

struct lua_State;

// Registers the twelve music and effect globals of the audio facade
// ("loadBackgroundMusic" ... "setEffectsVolume"); each answers true, the
// two volume getters the volume as a second result.
void registerAudioGlobals(lua_State* L);
