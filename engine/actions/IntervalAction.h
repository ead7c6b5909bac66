#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that runs over its duration. Each step adds dt to the elapsed
// time and calls update with elapsed / duration, kept within [0, 1]. The
// first step after a start only begins the clock: it applies progress 0
// and does not count its dt. A zero duration applies progress 1 on the
// first step and is done. Nothing is done before its first step.
class IntervalAction : public FiniteTimeAction {
public:
    static IntervalAction* create(float duration);
    bool initWithDuration(float duration);

    Object* copyWithZone(CopyZone* zone) override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    FiniteTimeAction* reverse() override;

    float getElapsed() const { return m_elapsed; }
    // True until the first step after a start.
    bool isFirstTick() const { return m_bFirstTick; }

    // This class's test for isDone, without the virtual call: for callers
    // that step many actions, on objects whose class keeps this isDone
    // (see keepsOwnDoneTest).
    bool hasRunItsCourse() const { return !m_bFirstTick && m_elapsed >= m_fDuration; }
    // Whether the object's class keeps this class's isDone, so that
    // hasRunItsCourse() answers it. False where the compiler gives no way
    // to tell.
    bool keepsOwnDoneTest() const;

    // The strength of grid effects; plain actions have none.
    virtual void setAmplitudeRate(float rate);
    virtual float getAmplitudeRate();

protected:
    float m_elapsed = 0;
    bool m_bFirstTick = true;
};

} // namespace engine
