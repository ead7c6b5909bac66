#pragma once

#include "src/core/audio/CRVAudioPlayerInterface.h"

// The process-wide audio facade: every operation goes to the player
// installed in it. Without a player, operations do nothing and getters
// answer false, 0.0 or 0.
class CRVAudioEngine : public CRVAudioPlayerInterface {
public:
    // The facade, created on first use; it lives until end().
    static CRVAudioEngine* sharedEngine();
    // Destroys the facade with its reference to the player.
    static void end();

    // Retains the new player and releases the one installed before.
    void setAudioPlayer(CRVAudioPlayerInterface* player);
    CRVAudioPlayerInterface* getAudioPlayer() const { return m_pPlayer; }

    void update(float dt) override;
    void loadEffectResource(const char* bank) override;
    void loadBackgroundResource(const char* bank) override;
    void unloadResource(const char* bank) override;
    void unloadAllResource() override;
    void loadBackgroundMusic(const char* path) override;
    void unloadBackgroundMusic(const char* path) override;
    void unloadAllBackgroundMusic() override;
    void playBackgroundMusic(const char* path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool willPlayBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    float getBackgroundMusicVolume() override;
    void setBackgroundMusicVolume(float volume) override;
    void loadEffect(const char* path) override;
    void unloadEffect(const char* path) override;
    void unloadAllEffects() override;
    // Always starts the effect without loop, whatever loop says.
    std::uint32_t playEffect(const char* path, bool loop) override;
    void pauseEffect(std::uint32_t id) override;
    void pauseAllEffects() override;
    void resumeEffect(std::uint32_t id) override;
    void resumeAllEffects() override;
    void stopEffect(std::uint32_t id) override;
    void stopAllEffects() override;
    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;

private:
    CRVAudioEngine() = default;
    ~CRVAudioEngine() override;

    CRVAudioPlayerInterface* m_pPlayer = nullptr;
};
