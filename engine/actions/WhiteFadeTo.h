#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

class Sprite;

// Fades a sprite's whitening to a value. Only sprites are supported: any
// other target raises an assertion and is left unchanged.
class WhiteFadeTo : public IntervalAction {
public:
    static WhiteFadeTo* create(float duration, float whitening);
    bool initWithDuration(float duration, float whitening);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    float getToWhitening() const { return m_fToWhitening; }
    float getFromWhitening() const { return m_fFromWhitening; }

protected:
    float m_fToWhitening = 0;
    float m_fFromWhitening = 0;
    Sprite* m_pSprite = nullptr; // the target when it is a sprite
};

} // namespace engine
