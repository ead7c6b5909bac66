#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Runs an action on another node than the one it is run on (the forced
// target, retained); it lasts as long as that action.
class TargetedAction : public IntervalAction {
public:
    ~TargetedAction() override;

    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The action's reverse on the same forced target; null when it has none.
    FiniteTimeAction* reverse() override;

    Node* getForcedTarget() const { return m_pForcedTarget; }
    void setForcedTarget(Node* target);
    FiniteTimeAction* getAction() const { return m_pAction; }

private:
    Node* m_pForcedTarget = nullptr;
    FiniteTimeAction* m_pAction = nullptr;
};

} // namespace engine
