#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Back eases: they overshoot by 1.70158 (the in-out form by 1.525 times that).

// Pulls back below the start before moving on.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Overshoots the end and settles back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Both of the above.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
