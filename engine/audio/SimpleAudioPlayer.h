#pragma once

#include <cstddef>
#include <string>

namespace engine {

class AudioBackend;

// The engine's simple audio player: one background music and any number of
// effects, each effect known by the id it was started with. Every instance
// is a facade over the one process-wide player state, so a subclass object
// that scripts create and destroy leaves the player as it is; end() stops
// everything and forgets the state.
//
// Effect ids count from 1 and stay unique for the whole process, also
// across end(); 0 is never an id (it means that nothing was started).
class SimpleAudioPlayer {
public:
    enum class EffectState { None, Playing, Paused };

    static SimpleAudioPlayer* sharedEngine();
    // Stops the music and every effect, forgets preloads and restores both
    // volumes to 1. The next call starts from that state.
    static void end();

    // Installs the backend (not owned); null restores the silent one.
    static void setBackend(AudioBackend* backend);
    static AudioBackend* backend();

    SimpleAudioPlayer() = default;
    virtual ~SimpleAudioPlayer() = default;

    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Starts the current music again from its beginning.
    void rewindBackgroundMusic();
    // Whether music is set to play: playing, or paused to be resumed.
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;
    const std::string& getBackgroundMusic() const;
    // Volumes are clamped to 0..1.
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // Starts an effect; its id, or 0 for a null or empty path.
    unsigned playEffect(const char* path, bool loop = false);
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void unloadAllEffects();

    EffectState getEffectState(unsigned id) const;
    // Effects that play or are paused.
    std::size_t getEffectCount() const;
    bool isEffectPreloaded(const char* path) const;
};

} // namespace engine
