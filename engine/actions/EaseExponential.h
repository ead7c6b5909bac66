#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Exponential eases: 2^(10 (t - 1)) and its mirrors.

// Starts slowly and speeds up.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Starts fast and slows down.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Slow at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
