/*
 * Forwards audio calls to one installed, reference-counted player, so game code can call without
 * checking whether there is one. The facade is created lazily and implements the player interface
 * itself, so either can be used through the same type. Calling sharedEngine() after end() builds a
 * new facade with no player, and setAudioPlayer() has to run again before anything sounds.
 */
#include "src/core/audio/CRVAudioEngine.h"

namespace {
CRVAudioEngine* g_pAudioEngine = nullptr;
} // namespace

CRVAudioEngine* CRVAudioEngine::sharedEngine() {
    if (!g_pAudioEngine) g_pAudioEngine = new CRVAudioEngine();
    return g_pAudioEngine;
}

void CRVAudioEngine::end() {
    // The global is cleared before the release, so code that runs during destruction and asks for
    // sharedEngine() is not handed the facade being destroyed.
    CRVAudioEngine* engine = g_pAudioEngine;
    g_pAudioEngine = nullptr;
    if (engine) engine->release();
}

CRVAudioEngine::~CRVAudioEngine() {
    // Gives back the reference setAudioPlayer() took; the player lives on if others still retain
    // it.
    if (m_pPlayer) m_pPlayer->release();
}

void CRVAudioEngine::setAudioPlayer(CRVAudioPlayerInterface* player) {
    // Retaining first matters when the same player is installed again: a count of 1 goes to 2 and
    // back to 1, whereas releasing first would drop it to 0 and destroy it.
    if (player) player->retain();
    if (m_pPlayer) m_pPlayer->release();
    m_pPlayer = player;
}

void CRVAudioEngine::update(float dt) {
    if (m_pPlayer) m_pPlayer->update(dt);
}
void CRVAudioEngine::loadEffectResource(const char* bank) {
    if (m_pPlayer) m_pPlayer->loadEffectResource(bank);
}
void CRVAudioEngine::loadBackgroundResource(const char* bank) {
    if (m_pPlayer) m_pPlayer->loadBackgroundResource(bank);
}
void CRVAudioEngine::unloadResource(const char* bank) {
    if (m_pPlayer) m_pPlayer->unloadResource(bank);
}
void CRVAudioEngine::unloadAllResource() {
    if (m_pPlayer) m_pPlayer->unloadAllResource();
}
void CRVAudioEngine::loadBackgroundMusic(const char* path) {
    if (m_pPlayer) m_pPlayer->loadBackgroundMusic(path);
}
void CRVAudioEngine::unloadBackgroundMusic(const char* path) {
    if (m_pPlayer) m_pPlayer->unloadBackgroundMusic(path);
}
void CRVAudioEngine::unloadAllBackgroundMusic() {
    if (m_pPlayer) m_pPlayer->unloadAllBackgroundMusic();
}
void CRVAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    if (m_pPlayer) m_pPlayer->playBackgroundMusic(path, loop);
}
void CRVAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (m_pPlayer) m_pPlayer->stopBackgroundMusic(releaseData);
}
void CRVAudioEngine::pauseBackgroundMusic() {
    if (m_pPlayer) m_pPlayer->pauseBackgroundMusic();
}
void CRVAudioEngine::resumeBackgroundMusic() {
    if (m_pPlayer) m_pPlayer->resumeBackgroundMusic();
}
void CRVAudioEngine::rewindBackgroundMusic() {
    if (m_pPlayer) m_pPlayer->rewindBackgroundMusic();
}
bool CRVAudioEngine::willPlayBackgroundMusic() {
    return m_pPlayer && m_pPlayer->willPlayBackgroundMusic();
}
bool CRVAudioEngine::isBackgroundMusicPlaying() {
    return m_pPlayer && m_pPlayer->isBackgroundMusicPlaying();
}
float CRVAudioEngine::getBackgroundMusicVolume() {
    return m_pPlayer ? m_pPlayer->getBackgroundMusicVolume() : 0.0f;
}
void CRVAudioEngine::setBackgroundMusicVolume(float volume) {
    if (m_pPlayer) m_pPlayer->setBackgroundMusicVolume(volume);
}
void CRVAudioEngine::loadEffect(const char* path) {
    if (m_pPlayer) m_pPlayer->loadEffect(path);
}
void CRVAudioEngine::unloadEffect(const char* path) {
    if (m_pPlayer) m_pPlayer->unloadEffect(path);
}
void CRVAudioEngine::unloadAllEffects() {
    if (m_pPlayer) m_pPlayer->unloadAllEffects();
}
std::uint32_t CRVAudioEngine::playEffect(const char* path, bool) {
    // Without a player the result is 0, and nothing is queued for a player installed later.
    return m_pPlayer ? m_pPlayer->playEffect(path, false) : 0;
}
// The id passes through unchecked, including a 0 obtained while no player was installed.
void CRVAudioEngine::pauseEffect(std::uint32_t id) {
    if (m_pPlayer) m_pPlayer->pauseEffect(id);
}
void CRVAudioEngine::pauseAllEffects() {
    if (m_pPlayer) m_pPlayer->pauseAllEffects();
}
void CRVAudioEngine::resumeEffect(std::uint32_t id) {
    if (m_pPlayer) m_pPlayer->resumeEffect(id);
}
void CRVAudioEngine::resumeAllEffects() {
    if (m_pPlayer) m_pPlayer->resumeAllEffects();
}
void CRVAudioEngine::stopEffect(std::uint32_t id) {
    if (m_pPlayer) m_pPlayer->stopEffect(id);
}
void CRVAudioEngine::stopAllEffects() {
    if (m_pPlayer) m_pPlayer->stopAllEffects();
}
float CRVAudioEngine::getEffectsVolume() {
    return m_pPlayer ? m_pPlayer->getEffectsVolume() : 0.0f;
}
// The volume is not remembered here: a value set without a player is lost and does not reach one
// installed later.
void CRVAudioEngine::setEffectsVolume(float volume) {
    if (m_pPlayer) m_pPlayer->setEffectsVolume(volume);
}
