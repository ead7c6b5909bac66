/*
 * Keeps track of the background music, the sound effects and their volumes, and passes each change
 * on to an audio backend. The state lives in one file-wide object, so the player object itself
 * holds nothing. The backend does not report when an effect ends; instead the player asks it,
 * through pruneDone, before it uses the effect list. Ids of effects that have ended therefore act
 * like unknown ids, and calls with them do nothing.
 */
#include "engine/audio/SimpleAudioPlayer.h"

#include "engine/audio/SilentAudioBackend.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace engine {

namespace {

enum class MusicState { None, Playing, Paused };

struct Effect {
    std::string path;
    bool loop = false;
    bool paused = false;
};

// What end() resets. The backend pointer and the id counter are kept outside, so they survive it.
struct PlayerState {
    std::string music;
    bool musicLoop = false;
    MusicState musicState = MusicState::None;
    // Volumes run from 0 to 1; the setters clamp them.
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::map<unsigned, Effect> effects;
    // Paths preloaded and not yet unloaded; a path counts once however often it was preloaded.
    std::set<std::string> preloadedEffects;
};

PlayerState& state() {
    static PlayerState s;
    return s;
}

// Never reset: ids stay unique across end().
unsigned g_lastEffectId = 0;

// Not owned; null selects the silent backend.
AudioBackend* g_backend = nullptr;

float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f; // negative and NaN
    return volume > 1.0f ? 1.0f : volume;
}

unsigned nextEffectId() {
    // Skips 0 when the counter wraps, because playEffect returns 0 for "nothing started".
    if (++g_lastEffectId == 0) ++g_lastEffectId;
    return g_lastEffectId;
}

// Forgets the effects that the backend has played out.
void pruneDone() {
    // erase returns the next entry, so the loop goes on correctly after a removal.
    auto& effects = state().effects;
    for (auto it = effects.begin(); it != effects.end();)
        it = SimpleAudioPlayer::backend()->isEffectDone(it->first) ? effects.erase(it) : std::next(it);
}

// Pruning comes first, so an effect that has just ended is not found. The pointer leads into the
// map and holds until that entry is erased.
Effect* findEffect(unsigned id) {
    pruneDone();
    auto it = state().effects.find(id);
    return it == state().effects.end() ? nullptr : &it->second;
}

bool empty(const char* path) {
    return !path || !*path;
}

} // namespace

SimpleAudioPlayer* SimpleAudioPlayer::sharedEngine() {
    static SimpleAudioPlayer player;
    return &player;
}

void SimpleAudioPlayer::end() {
    SimpleAudioPlayer* player = sharedEngine();
    // Both stops come before the reset, since they take the ids and the music state from what is
    // about to be cleared.
    player->stopAllEffects();
    player->stopBackgroundMusic(true);
    state() = PlayerState{};
}

// The caller keeps ownership and must keep the backend alive while it is set. Sounds already
// started are neither stopped on the old backend nor started on the new one.
void SimpleAudioPlayer::setBackend(AudioBackend* backend) {
    g_backend = backend;
}

AudioBackend* SimpleAudioPlayer::backend() {
    static SilentAudioBackend silent;
    return g_backend ? g_backend : &silent;
}

void SimpleAudioPlayer::preloadBackgroundMusic(const char* path) {
    if (!empty(path)) backend()->preloadMusic(path);
}

// Music that is already playing gets no stopMusic first; the backend sees just the new playMusic
// and must make the switch.
void SimpleAudioPlayer::playBackgroundMusic(const char* path, bool loop) {
    if (empty(path)) return;
    PlayerState& s = state();
    s.music = path;
    s.musicLoop = loop;
    s.musicState = MusicState::Playing;
    backend()->playMusic(s.music, loop);
}

void SimpleAudioPlayer::stopBackgroundMusic(bool releaseData) {
    PlayerState& s = state();
    if (s.musicState == MusicState::None) return;
    s.musicState = MusicState::None;
    backend()->stopMusic(releaseData);
    // Without releaseData the path stays, so rewindBackgroundMusic can start the same music again;
    // once it is cleared, rewinding does nothing.
    if (releaseData) s.music.clear();
}

void SimpleAudioPlayer::pauseBackgroundMusic() {
    if (state().musicState != MusicState::Playing) return;
    state().musicState = MusicState::Paused;
    backend()->pauseMusic();
}

void SimpleAudioPlayer::resumeBackgroundMusic() {
    if (state().musicState != MusicState::Paused) return;
    state().musicState = MusicState::Playing;
    backend()->resumeMusic();
}

void SimpleAudioPlayer::rewindBackgroundMusic() {
    PlayerState& s = state();
    if (s.music.empty()) return;
    // Rewinding also starts music that was paused or stopped.
    s.musicState = MusicState::Playing;
    backend()->rewindMusic();
}

bool SimpleAudioPlayer::willPlayBackgroundMusic() const {
    // True for paused music too, unlike isBackgroundMusicPlaying.
    return state().musicState != MusicState::None;
}
bool SimpleAudioPlayer::isBackgroundMusicPlaying() const {
    return state().musicState == MusicState::Playing;
}
const std::string& SimpleAudioPlayer::getBackgroundMusic() const {
    return state().music;
}

float SimpleAudioPlayer::getBackgroundMusicVolume() const {
    return state().musicVolume;
}

void SimpleAudioPlayer::setBackgroundMusicVolume(float volume) {
    state().musicVolume = clampVolume(volume);
    backend()->setMusicVolume(state().musicVolume);
}

float SimpleAudioPlayer::getEffectsVolume() const {
    return state().effectsVolume;
}

void SimpleAudioPlayer::setEffectsVolume(float volume) {
    state().effectsVolume = clampVolume(volume);
    backend()->setEffectsVolume(state().effectsVolume);
}

unsigned SimpleAudioPlayer::playEffect(const char* path, bool loop) {
    if (empty(path)) return 0;
    // Done here as well, so that ended effects do not pile up when a caller just keeps starting
    // new ones.
    pruneDone();
    const unsigned id = nextEffectId();
    // With the silent backend a one-shot effect is done at once: the caller gets its id, but the
    // next getEffectState for it prunes the entry and returns None.
    state().effects[id] = Effect{path, loop, false};
    backend()->playEffect(id, path, loop, state().effectsVolume);
    return id;
}

void SimpleAudioPlayer::pauseEffect(unsigned id) {
    Effect* effect = findEffect(id);
    // Pausing twice reaches the backend once.
    if (!effect || effect->paused) return;
    effect->paused = true;
    backend()->pauseEffect(id);
}

void SimpleAudioPlayer::pauseAllEffects() {
    pruneDone();
    // The ids are copied because pauseEffect prunes the map, which could erase the entry a direct
    // loop stands on. The resume and stop loops copy them for the same reason.
    std::vector<unsigned> ids;
    for (const auto& entry : state().effects)
        ids.push_back(entry.first);
    for (unsigned id : ids)
        pauseEffect(id);
}

void SimpleAudioPlayer::resumeEffect(unsigned id) {
    Effect* effect = findEffect(id);
    if (!effect || !effect->paused) return;
    effect->paused = false;
    backend()->resumeEffect(id);
}

// Resumes effects that were paused one by one as well as those paused together.
void SimpleAudioPlayer::resumeAllEffects() {
    pruneDone();
    std::vector<unsigned> ids;
    for (const auto& entry : state().effects)
        ids.push_back(entry.first);
    for (unsigned id : ids)
        resumeEffect(id);
}

void SimpleAudioPlayer::stopEffect(unsigned id) {
    // An effect that has already ended gets no stop call.
    if (!findEffect(id)) return;
    state().effects.erase(id);
    backend()->stopEffect(id);
}

void SimpleAudioPlayer::stopAllEffects() {
    pruneDone();
    std::vector<unsigned> ids;
    for (const auto& entry : state().effects)
        ids.push_back(entry.first);
    for (unsigned id : ids)
        stopEffect(id);
}

void SimpleAudioPlayer::preloadEffect(const char* path) {
    if (empty(path)) return;
    state().preloadedEffects.insert(path);
    backend()->preloadEffect(path);
}

void SimpleAudioPlayer::unloadEffect(const char* path) {
    // erase returns 0 for a path that is not preloaded, so the backend is not asked to unload it.
    if (empty(path) || !state().preloadedEffects.erase(path)) return;
    backend()->unloadEffect(path);
}

void SimpleAudioPlayer::unloadAllEffects() {
    const std::set<std::string> paths = std::move(state().preloadedEffects);
    // A moved-from set is valid but its content is unspecified, so it is emptied explicitly.
    state().preloadedEffects.clear();
    for (const std::string& path : paths)
        backend()->unloadEffect(path);
}

SimpleAudioPlayer::EffectState SimpleAudioPlayer::getEffectState(unsigned id) const {
    // Although this method is const, the lookup may remove ended effects from the shared state.
    const Effect* effect = findEffect(id);
    if (!effect) return EffectState::None;
    return effect->paused ? EffectState::Paused : EffectState::Playing;
}

std::size_t SimpleAudioPlayer::getEffectCount() const {
    // Without this, effects that have played out would still be counted.
    pruneDone();
    return state().effects.size();
}

bool SimpleAudioPlayer::isEffectPreloaded(const char* path) const {
    return !empty(path) && state().preloadedEffects.count(path) != 0;
}

} // namespace engine
