#pragma once

#include "engine/actions/TwoActionComposite.h"

namespace engine {

// Runs actions at the same time; it lasts as long as the longest, and the
// shorter is followed by a delay that makes up the difference. More than
// two actions are built left-nested like Sequence. getActionOne/Two give
// the two parts, the shorter one with its padding delay.
class Spawn : public TwoActionComposite<Spawn> {
public:
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
