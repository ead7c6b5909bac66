#pragma once

#include "engine/actions/TwoActionComposite.h"

namespace engine {

// Runs one action after another. A sequence of more than two actions is
// built left-nested: (a, b, c) is ((a, b), c). However far a step jumps,
// every part it passes is started, brought to its end and stopped, so an
// instant part runs exactly once per run of the sequence.
class Sequence : public TwoActionComposite<Sequence> {
public:
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // (reverse of the second, reverse of the first); null when either part
    // has no reverse.
    FiniteTimeAction* reverse() override;

private:
    void finishPart(int index, bool started);

    float m_split = 0;         // progress at which the second part begins
    int m_last = -1;           // the part running, -1 before the first update
    bool m_bLastEnded = false; // the running part has had progress 1
};

} // namespace engine
