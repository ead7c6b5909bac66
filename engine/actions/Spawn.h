#pragma once

#include "engine/actions/IntervalAction.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs actions at the same time; it lasts as long as the longest, and the
// shorter is followed by a delay that makes up the difference. More than
// two actions are built left-nested like Sequence.
class Spawn : public IntervalAction {
public:
    ~Spawn() override;

    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Null entries are skipped; one action is paired with a zero delay; no
    // action gives null.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    // The two parts, the shorter one with its padding delay.
    FiniteTimeAction* getActionOne() const { return m_pOne; }
    FiniteTimeAction* getActionTwo() const { return m_pTwo; }

private:
    FiniteTimeAction* m_pOne = nullptr;
    FiniteTimeAction* m_pTwo = nullptr;
};

} // namespace engine
