/*
 * Moves one channel's volume linearly to a fixed target. The change is worked out at the start
 * from the volume found then, so one action can begin at different levels.
 */
#include "src/ui/SoundFadeTo.h"

#include "src/ui/SoundFadeBy.h"

SoundFadeTo* SoundFadeTo::create(float duration, float volume, bool effects) {
    auto* action = new SoundFadeTo();
    action->autorelease();
    action->initWithDuration(duration, volume, effects);
    return action;
}

bool SoundFadeTo::initWithDuration(float duration, float volume, bool effects) {
    m_fTargetVolume = volume;
    m_bEffects = effects;
    // A negative duration sets the volume at once, during the init and before the action is
    // started, and then counts as 0.
    if (duration < 0) {
        setSoundFadeVolume(effects, volume);
        duration = 0;
    }
    IntervalAction::initWithDuration(duration);
    return true;
}

engine::Object* SoundFadeTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    SoundFadeTo* copy = engine::copyTargetFromZone<SoundFadeTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fTargetVolume, m_bEffects);
    return copy;
}

void SoundFadeTo::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartVolume = soundFadeVolume(m_bEffects);
    // From 0.2 to a target of 0.8 the delta is 0.6, so update sets 0.5 at t = 0.5. The target is
    // not limited here; the setter does that.
    m_fDelta = m_fTargetVolume - m_fStartVolume;
}

void SoundFadeTo::update(float t) {
    setSoundFadeVolume(m_bEffects, m_fStartVolume + t * m_fDelta);
}
