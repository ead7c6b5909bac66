#pragma once

#include <string>

namespace engine {

// Where the simple audio player's sound goes. The player keeps the state
// (what plays, ids, volumes) and tells the backend what changed; a device
// backend would make it audible.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Whether an effect has ended on its own (a one-shot effect played out).
    virtual bool isEffectDone(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

} // namespace engine
