#pragma once

#include "engine/actions/IntervalAction.h"

// Fades the simple audio player's effects volume (effects true) or music
// volume by a delta over the duration, within [0, 1]. The node it runs on
// only carries it.
class SoundFadeBy : public engine::IntervalAction {
public:
    static SoundFadeBy* create(float duration, float delta, bool effects);
    bool initWithDuration(float duration, float delta, bool effects);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    bool m_bEffects = false;
    float m_fStartVolume = 0;
    float m_fDelta = 0;
};

// The channel's volume and its setter, shared by the two fades.
float soundFadeVolume(bool effects);
void setSoundFadeVolume(bool effects, float volume);
