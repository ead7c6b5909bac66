#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Eases by a power of the progress, the rate (the base runs the inner
// action unchanged).
class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create(IntervalAction* action, float rate);
    bool initWithAction(IntervalAction* action, float rate);
    using ActionEase::initWithAction;

    Object* copyWithZone(CopyZone* zone) override;
    FiniteTimeAction* reverse() override;

    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    float m_fRate = 1;
};

// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(IntervalAction* action, float rate);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// t^(1/rate): ends slowly.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(IntervalAction* action, float rate);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Slow at both ends.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(IntervalAction* action, float rate);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
