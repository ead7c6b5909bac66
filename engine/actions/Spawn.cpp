/*
 * Runs two actions side by side by feeding both the same progress value. This works because
 * initWithTwoActions first makes them equally long; start, stop and update then go to both parts,
 * and reverse pairs the reversed parts again.
 */
#include "engine/actions/Spawn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    ENGINE_ASSERT(one && two, "Spawn needs two actions");
    if (!one || !two) return false;
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    IntervalAction::initWithDuration(std::max(d1, d2));
    // With d1 = 3 and d2 = 1, the second part becomes a sequence of itself and a delay of 2, so
    // both last 3 and one t fits both.
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d2 > d1) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    setParts(one, two);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (m_pActions[0]) m_pActions[0]->startWithTarget(target);
    if (m_pActions[1]) m_pActions[1]->startWithTarget(target);
}

void Spawn::stop() {
    if (m_pActions[0]) m_pActions[0]->stop();
    if (m_pActions[1]) m_pActions[1]->stop();
    IntervalAction::stop();
}

void Spawn::update(float t) {
    if (m_pActions[0]) m_pActions[0]->update(t);
    if (m_pActions[1]) m_pActions[1]->update(t);
}

FiniteTimeAction* Spawn::reverse() {
    if (!m_pActions[0] || !m_pActions[1]) return nullptr;
    FiniteTimeAction* one = m_pActions[0]->reverse();
    FiniteTimeAction* two = m_pActions[1]->reverse();
    // One part without a reverse leaves the whole without one.
    if (!one || !two) return nullptr;
    return createWithTwoActions(one, two);
}

} // namespace engine
