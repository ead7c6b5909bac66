/*
 * Hands the same agent to a sole non-null child for both init and execute, and drops the status
 * the child returns.
 */
#include "src/battle/skills/BoolAlway.h"

namespace BehaviorTree {

BEHAVIOR_STATUS BoolAlway::execute(void* agent) {
    m_bRunning = false;
    if (m_children.size() == 1 && m_children.front()) m_children.front()->execute(agent);
    return m_bResult ? BT_SUCCESS : BT_FAILURE;
}

void BoolAlway::init(void* agent) {
    if (m_children.size() == 1 && m_children.front()) m_children.front()->init(agent);
}

} // namespace BehaviorTree
