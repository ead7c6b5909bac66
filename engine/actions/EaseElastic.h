#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

namespace engine {

// Elastic eases: a decaying oscillation of a period (0.3 by default); the
// base runs the inner action unchanged.
class EaseElastic : public ActionEase {
public:
    static EaseElastic* create(IntervalAction* action, float period = tween::kElasticPeriod);
    bool initWithAction(IntervalAction* action, float period);
    using ActionEase::initWithAction;

    Object* copyWithZone(CopyZone* zone) override;
    FiniteTimeAction* reverse() override;

    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }

protected:
    float m_fPeriod = tween::kElasticPeriod;
};

// Swings up at the start.
class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(IntervalAction* action, float period = tween::kElasticPeriod);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Swings around the end.
class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(IntervalAction* action, float period = tween::kElasticPeriod);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

// Both of the above.
class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(IntervalAction* action, float period = tween::kElasticPeriod);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
