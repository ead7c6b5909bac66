#pragma once

#include "engine/base/Object.h"

#include <cstdint>

// Everything the game does with sound banks, background music and sound
// effects. Every operation but the two plays has an empty default.
// Sounds are event paths ("event:/UI/UI_Select"); banks are package names
// ("banks/MasterBank.bank").
class CRVAudioPlayerInterface : public engine::Object {
public:
    // Advances the sound system.
    void update(float dt) override {}

    virtual void loadEffectResource(const char* bank) {}
    virtual void loadBackgroundResource(const char* bank) {}
    virtual void unloadResource(const char* bank) {}
    virtual void unloadAllResource() {}

    virtual void loadBackgroundMusic(const char* path) {}
    virtual void unloadBackgroundMusic(const char* path) {}
    virtual void unloadAllBackgroundMusic() {}
    virtual void playBackgroundMusic(const char* path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) {}
    virtual void pauseBackgroundMusic() {}
    virtual void resumeBackgroundMusic() {}
    virtual void rewindBackgroundMusic() {}
    virtual bool willPlayBackgroundMusic() { return false; }
    virtual bool isBackgroundMusicPlaying() { return false; }
    virtual float getBackgroundMusicVolume() { return 0.0f; }
    virtual void setBackgroundMusicVolume(float volume) {}

    virtual void loadEffect(const char* path) {}
    virtual void unloadEffect(const char* path) {}
    virtual void unloadAllEffects() {}
    // The id of the effect started; see the player for ids.
    virtual std::uint32_t playEffect(const char* path, bool loop) = 0;
    virtual void pauseEffect(std::uint32_t id) {}
    virtual void pauseAllEffects() {}
    virtual void resumeEffect(std::uint32_t id) {}
    virtual void resumeAllEffects() {}
    virtual void stopEffect(std::uint32_t id) {}
    virtual void stopAllEffects() {}
    virtual float getEffectsVolume() { return 0.0f; }
    virtual void setEffectsVolume(float volume) {}
};
