/*
 * Ticks its first child each time a randomly drawn number of ticks has passed, and answers running
 * whatever the child returns. init draws the next threshold and restarts the count.
 */
#include "src/core/behaviour/RandomInRangeNode.h"

#include "src/core/behaviour/RandomInRange.h"

#include "engine/base/Clock.h"

#include <cstdlib>

namespace BehaviorTree {

RandomInRangeNode::RandomInRangeNode(int min, int max, int divisor) {
    if (divisor == 0) divisor = 1;
    m_nMin = min / divisor;
    m_nMax = max / divisor;
    srand48(static_cast<long>(engine::Clock::current()->wallMilliseconds() / 1000.0));
    init(nullptr);
}

BEHAVIOR_STATUS RandomInRangeNode::execute(void* agent) {
    m_bBreak = false;
    ++m_nCounter;
    // With a threshold of 3, two ticks wait and the third fires.
    if (m_nCounter < m_nThreshold) return BT_RUNNING;
    // Comes before the child's tick, so the child starts each firing freshly initialised.
    init(agent);
    if (!m_children.empty() && m_children.front()) tickChild(m_children.front(), agent);
    return BT_RUNNING;
}

void RandomInRangeNode::init(void* agent) {
    // The cast drops the fraction, so bounds 2 and 5 give 2, 3 or 4.
    m_nThreshold = static_cast<int>(GetRandomInRange(static_cast<float>(m_nMin), static_cast<float>(m_nMax)));
    m_nCounter = 0;
    initChildren(agent);
}

} // namespace BehaviorTree
