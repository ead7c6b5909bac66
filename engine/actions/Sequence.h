#pragma once

#include "engine/actions/IntervalAction.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs one action after another. A sequence of more than two actions is
// built left-nested: (a, b, c) is ((a, b), c). However far a step jumps,
// every part it passes is started, brought to its end and stopped, so an
// instant part runs exactly once per run of the sequence.
class Sequence : public IntervalAction {
public:
    ~Sequence() override;

    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Null entries are skipped; one action is paired with a zero delay; no
    // action gives null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // (reverse of the second, reverse of the first); null when either part
    // has no reverse.
    FiniteTimeAction* reverse() override;

    FiniteTimeAction* getActionOne() const { return m_pActions[0]; }
    FiniteTimeAction* getActionTwo() const { return m_pActions[1]; }

private:
    void finishPart(int index, bool started);

    FiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    float m_split = 0;      // progress at which the second part begins
    int m_last = -1;        // the part running, -1 before the first update
    bool m_bLastEnded = false; // the running part has had progress 1
};

} // namespace engine
