#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Runs an interval action again and again; it is never done. A step that
// passes the end of a run carries the time over into the next run. (An
// interval action itself, so that Speed can drive it.)
class RepeatForever : public IntervalAction {
public:
    ~RepeatForever() override;

    static RepeatForever* create(IntervalAction* action);
    bool initWithAction(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    FiniteTimeAction* reverse() override;

    IntervalAction* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(IntervalAction* action);

private:
    IntervalAction* m_pInnerAction = nullptr;
};

} // namespace engine
