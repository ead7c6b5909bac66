#pragma once

#include "engine/actions/IntervalAction.h"

// Blinks the glow of a script sprite `times` times over the duration: the
// first half of every period dark, the second lit, and dark at the end.
// Times 0 keeps the glow off. A target that is not a script sprite is a
// failed check ("lua_Sprite only.") once per run; the action runs to its
// end without effect.
class Glow : public engine::IntervalAction {
public:
    static Glow* create(float duration, unsigned times);
    bool initWithDuration(float duration, unsigned times);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::FiniteTimeAction* reverse() override;

    unsigned getTimes() const { return m_uTimes; }

protected:
    // The target as a script sprite; null (refused once) when it is not.
    class lua_Sprite* scriptSprite();

    unsigned m_uTimes = 0;
    bool m_bRefused = false;
};
