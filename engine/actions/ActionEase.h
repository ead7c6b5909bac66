#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// An action that runs an inner interval action along a curve of its
// progress. The base runs it unchanged; the Ease classes bend the curve.
class ActionEase : public IntervalAction {
public:
    ~ActionEase() override;

    static ActionEase* create(IntervalAction* action);
    bool initWithAction(IntervalAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    IntervalAction* getInnerAction() const { return m_pInner; }

protected:
    // The inner action's reverse, autoreleased; null when it has none.
    IntervalAction* reversedInner() const;
    // The inner action copied into a copy of this ease; false without one.
    bool copyInnerInto(ActionEase* copy) const;

    IntervalAction* m_pInner = nullptr;
};

} // namespace engine
