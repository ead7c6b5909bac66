#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Runs an interval action at a speed: each step advances it by dt x speed.
// A step long enough to finish the inner action finishes it even on its
// first tick, so that stepping a Speed by a long time runs every remaining
// part of what it holds.
class Speed : public Action {
public:
    ~Speed() override;

    static Speed* create(IntervalAction* action, float speed);
    bool initWithAction(IntervalAction* action, float speed);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    // A Speed of the inner action's reverse, autoreleased; null when it has none.
    Speed* reverse();

    float getSpeed() const { return m_fSpeed; }
    void setSpeed(float speed) { m_fSpeed = speed; }
    IntervalAction* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(IntervalAction* action);

private:
    IntervalAction* m_pInnerAction = nullptr;
    float m_fSpeed = 1;
};

} // namespace engine
