#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Bounce eases: the path of a ball bouncing three times; the base runs the
// inner action unchanged.
class EaseBounce : public ActionEase {
public:
    static EaseBounce* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    FiniteTimeAction* reverse() override;
};

// Bounces at the start.
class EaseBounceIn : public EaseBounce {
public:
    static EaseBounceIn* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Bounces at the end.
class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Bounces at both ends.
class EaseBounceInOut : public EaseBounce {
public:
    static EaseBounceInOut* create(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
