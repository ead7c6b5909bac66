#pragma once

#include "src/core/audio/CRVAudioPlayerInterface.h"

#include "platform/studio/Types.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace studio {
class Bank;
class EventInstance;
class System;
} // namespace studio

// The game's audio player over the sound studio: one studio system for
// background music and one for effects, banks loaded by package name,
// music prepared by event path, effects started by event path under ids.
// Studio failures are logged as "Fmod Studio Error : %d" and never
// reported to callers.
//
// Effect ids count from 1 after construction and after every clear;
// kNoEffect means that no effect was started. Finished effects are
// released from the studio's own thread (its event callback); the map of
// playing effects is guarded by a lock for that reason.
class CRVFMODStudio : public CRVAudioPlayerInterface {
public:
    static constexpr std::uint32_t kNoEffect = 0xFFFFFFFFu;
    // The longest bank path handed to the studio, in bytes.
    static constexpr std::size_t kMaxBankPath = 255;

    static CRVFMODStudio* share();
    static void purge();
    // Channels of the systems created from now on (32 at start).
    static void setMaxChannels(int channels);

    CRVFMODStudio() = default;
    ~CRVFMODStudio() override;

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
    std::uint32_t playEffect(const char* path, bool loop) override;
    void pauseEffect(std::uint32_t id) override;
    void pauseAllEffects() override;
    void resumeEffect(std::uint32_t id) override;
    void resumeAllEffects() override;
    void stopEffect(std::uint32_t id) override;
    void stopAllEffects() override;
    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;

    // Throws away both systems and starts two new ones holding both master
    // banks; banks that the bank scopes still count are loaded again.
    bool initMasterFile(const char* masterBank, const char* stringsBank);

    // The event callback's work: a finished effect is released and forgotten.
    studio::Result helpSoundCallback(studio::CallbackType type, studio::EventInstance* event,
                                     void* parameters);

    // For tests and tools.
    studio::System* getMusicSystem() const { return m_pMusicSystem; }
    studio::System* getEffectSystem() const { return m_pEffectSystem; }
    studio::EventInstance* getCurrentMusic() const { return m_pCurrentMusic; }
    std::size_t getPlayingEffectCount();
    bool isBankLoaded(const std::string& bank) const { return m_loadedBanks.count(bank) != 0; }
    const std::string& getMasterBankName() const { return m_strMasterBank; }

private:
    void clear();
    studio::System* createSystem();
    void loadBank(studio::System* system, const char* bank);
    studio::EventInstance* createEventInstance(studio::System* system, const char* path);
    // The instance of a playing effect id, or null. m_effectsMutex is held.
    studio::EventInstance* findEffect(std::uint32_t id);

    studio::System* m_pMusicSystem = nullptr;
    studio::System* m_pEffectSystem = nullptr;
    std::map<std::string, studio::EventInstance*> m_preparedMusic;
    studio::EventInstance* m_pCurrentMusic = nullptr;
    float m_fMusicVolume = 1.0f;
    float m_fEffectVolume = 1.0f;
    std::uint32_t m_uLastEffectId = 0;
    std::map<studio::EventInstance*, std::uint32_t> m_playingEffects;
    std::string m_strMasterBank;
    std::string m_strStringsBank;
    std::map<std::string, studio::Bank*> m_loadedBanks;
    std::vector<std::string> m_bankPaths;
    std::mutex m_effectsMutex;

    static int s_nMaxChannels;
};

// The studio's event callback for effect instances: hands the call to the
// shared player and answers 0.
studio::Result SoundCallback(studio::CallbackType type, studio::EventInstance* event, void* parameters);
