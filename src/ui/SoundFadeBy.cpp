/*
 * Changes one of the audio player's two volumes linearly, starting from its current value.
 * startWithTarget reads that volume and update builds on it, so the start has to come first. The
 * free functions choose the channel and keep the range.
 */
#include "src/ui/SoundFadeBy.h"

#include "engine/audio/SimpleAudioPlayer.h"

#include <algorithm>

float soundFadeVolume(bool effects) {
    engine::SimpleAudioPlayer* player = engine::SimpleAudioPlayer::sharedEngine();
    return effects ? player->getEffectsVolume() : player->getBackgroundMusicVolume();
}

void setSoundFadeVolume(bool effects, float volume) {
    // A start of 0.8 with a delta of 0.5 asks for 1.3 at t = 1 and is held at 1.
    volume = std::clamp(volume, 0.0f, 1.0f);
    engine::SimpleAudioPlayer* player = engine::SimpleAudioPlayer::sharedEngine();
    if (effects)
        player->setEffectsVolume(volume);
    else
        player->setBackgroundMusicVolume(volume);
}

SoundFadeBy* SoundFadeBy::create(float duration, float delta, bool effects) {
    auto* action = new SoundFadeBy();
    action->autorelease();
    action->initWithDuration(duration, delta, effects);
    return action;
}

bool SoundFadeBy::initWithDuration(float duration, float delta, bool effects) {
    IntervalAction::initWithDuration(duration);
    m_fDelta = delta;
    m_bEffects = effects;
    return true;
}

engine::Object* SoundFadeBy::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    SoundFadeBy* copy = engine::copyTargetFromZone<SoundFadeBy>(zone, local);
    IntervalAction::copyWithZone(&local);
    // The copy gets the settings but not the start volume, which it reads when it is started
    // itself.
    copy->initWithDuration(m_fDuration, m_fDelta, m_bEffects);
    return copy;
}

void SoundFadeBy::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartVolume = soundFadeVolume(m_bEffects);
}

void SoundFadeBy::update(float t) {
    // Computed from the start volume and not added to the current one, so steps do not accumulate:
    // from 0.8 with a delta of -0.4, t = 0.5 gives 0.6.
    setSoundFadeVolume(m_bEffects, m_fStartVolume + t * m_fDelta);
}
