/*
 * Records audio calls as text lines and plays nothing. The sole playback state is the set of
 * looping effect ids, which decides whether an effect counts as done; isEffectDone is the one
 * override that writes no line.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cstdio>

namespace engine {

namespace {

// Keeps the call log from growing without end in a long session.
constexpr std::size_t kMaxCalls = 4096;

// Two decimals keep the lines stable for comparison: 0.5 becomes "0.50".
std::string volumeText(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", volume);
    return text;
}

} // namespace

void SilentAudioBackend::note(std::string line) {
    // At 4096 lines the oldest 2048 are dropped at once, so positions in calls() shift and the
    // front is not erased on each later call.
    if (m_calls.size() >= kMaxCalls) m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxCalls / 2);
    m_calls.push_back(std::move(line));
}

void SilentAudioBackend::preloadMusic(const std::string& path) {
    note("preloadMusic " + path);
}
void SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    note("playMusic " + path + (loop ? " loop" : " once"));
}
void SilentAudioBackend::stopMusic(bool releaseData) {
    note(releaseData ? "stopMusic release" : "stopMusic");
}
void SilentAudioBackend::pauseMusic() {
    note("pauseMusic");
}
void SilentAudioBackend::resumeMusic() {
    note("resumeMusic");
}
void SilentAudioBackend::rewindMusic() {
    note("rewindMusic");
}
void SilentAudioBackend::setMusicVolume(float volume) {
    note("setMusicVolume " + volumeText(volume));
}

void SilentAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    note("playEffect " + std::to_string(id) + " " + path + (loop ? " loop " : " once ") + volumeText(volume));
    // One-shot effects are not remembered, which makes them done at once.
    if (loop) m_loops.insert(id);
}
void SilentAudioBackend::pauseEffect(unsigned id) {
    note("pauseEffect " + std::to_string(id));
}
void SilentAudioBackend::resumeEffect(unsigned id) {
    note("resumeEffect " + std::to_string(id));
}
void SilentAudioBackend::stopEffect(unsigned id) {
    note("stopEffect " + std::to_string(id));
    // Erasing an id that is not in the set does nothing, so one-shot and unknown ids are fine
    // here.
    m_loops.erase(id);
}
bool SilentAudioBackend::isEffectDone(unsigned id) {
    // Also true for an id that was never started. Pausing has no influence: a paused loop is not
    // done.
    return m_loops.count(id) == 0;
}
void SilentAudioBackend::setEffectsVolume(float volume) {
    note("setEffectsVolume " + volumeText(volume));
}
void SilentAudioBackend::preloadEffect(const std::string& path) {
    note("preloadEffect " + path);
}
void SilentAudioBackend::unloadEffect(const std::string& path) {
    note("unloadEffect " + path);
}

} // namespace engine
