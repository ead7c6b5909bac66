#pragma once

#include "engine/actions/IntervalAction.h"

// Fades the simple audio player's effects volume (effects true) or music
// volume to a target volume over the duration, within [0, 1]. A negative
// duration sets the volume at once and finishes on the first step.
class SoundFadeTo : public engine::IntervalAction {
public:
    static SoundFadeTo* create(float duration, float volume, bool effects);
    bool initWithDuration(float duration, float volume, bool effects);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    bool m_bEffects = false;
    float m_fStartVolume = 0;
    float m_fTargetVolume = 0;
    float m_fDelta = 0;
};
