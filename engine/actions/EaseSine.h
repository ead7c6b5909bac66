#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Sine eases: a quarter sine wave and its mirrors.

// Starts slowly and speeds up.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Starts fast and slows down.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Slow at both ends.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
