/*
 * Turns elapsed time into a frame position within an action and starts the action's sounds through
 * the shared audio engine. loadAnimationAnimationSound() has to run before setCurrentAction(),
 * which looks the action up in the bound record; update() then does the work on each tick. The
 * record belongs to the sound manager and is valid until that is purged.
 */
#include "src/core/audio/CRVAnimationSoundPlayer.h"

#include "src/core/audio/CRVAnimationSoundManager.h"
#include "src/core/audio/CRVAudioEngine.h"

#include <cmath>

void CRVAnimationSoundPlayer::loadAnimationAnimationSound(const std::string& animation) {
    m_pSoundRecord = CRVAnimationSoundManager::share()->getAnimationSound(animation);
}

void CRVAnimationSoundPlayer::setCurrentAction(const std::string& action, float frameCount) {
    m_strActionName = action;
    // Only the ids are dropped: effects of the previous action are not stopped, and pause(),
    // resume() and stop() no longer reach them.
    m_startedEffects.clear();
    m_fClock = 0.0f;
    m_fActionLength = frameCount;
    m_nextUnit = 0;
    m_pCurrentAction = nullptr;
    m_uGeneration = CRVAnimationSoundManager::share()->getGeneration();
    if (!m_pSoundRecord) return;
    auto it = m_pSoundRecord->actions.find(action);
    if (it != m_pSoundRecord->actions.end()) m_pCurrentAction = &it->second;
}

ActSound* CRVAnimationSoundPlayer::currentAction() {
    const std::uint64_t generation = CRVAnimationSoundManager::share()->getGeneration();
    // After a generation change the held pointer may dangle, so it is only tested for null here
    // and then replaced by a new lookup by name.
    if (m_pCurrentAction && generation != m_uGeneration) {
        m_uGeneration = generation;
        auto it = m_pSoundRecord->actions.find(m_strActionName);
        m_pCurrentAction = it == m_pSoundRecord->actions.end() ? nullptr : &it->second;
    }
    return m_pCurrentAction;
}

void CRVAnimationSoundPlayer::update(float dt, float rate) {
    ActSound* action = currentAction();
    if (!action || m_fActionLength == 0.0f) return;
    m_fClock += dt;
    const float frame = m_fClock * rate;
    if (m_nextUnit < action->units.size() && frame >= static_cast<float>(action->units[m_nextUnit].frame)) {
        const std::string& sound = action->units[m_nextUnit].sound;
        m_startedEffects.push_back(CRVAudioEngine::sharedEngine()->playEffect(sound.c_str(), false));
        ++m_nextUnit;
    }
    if (frame >= m_fActionLength) {
        // Keeps the overshoot: at 10 frames per second a 20-frame action lasts 2 s, so a clock of
        // 2.1 becomes 0.1.
        m_fClock = std::fmod(m_fClock, m_fActionLength / rate);
        m_nextUnit = 0;
    }
}

void CRVAnimationSoundPlayer::pause() {
    for (std::uint32_t id : m_startedEffects)
        CRVAudioEngine::sharedEngine()->pauseEffect(id);
}

void CRVAnimationSoundPlayer::resume() {
    for (std::uint32_t id : m_startedEffects)
        CRVAudioEngine::sharedEngine()->resumeEffect(id);
}

void CRVAnimationSoundPlayer::stop() {
    for (std::uint32_t id : m_startedEffects)
        CRVAudioEngine::sharedEngine()->stopEffect(id);
}
