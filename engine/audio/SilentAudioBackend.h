#pragma once

#include "engine/audio/AudioBackend.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

// The default backend: nothing is audible. It writes down every call as a
// line of text ("playEffect 3 sound/hit.ogg once 1.00"), for tests and
// for a look at what a scene asked for. One-shot effects take no time, so
// they are done as soon as they start; looping effects play until stopped.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    void setMusicVolume(float volume) override;

    void playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    bool isEffectDone(unsigned id) override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void note(std::string line);

    std::vector<std::string> m_calls;
    std::set<unsigned> m_loops;
};

} // namespace engine
