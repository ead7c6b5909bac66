/*
 * The success count lives in the node, so progress towards the target carries over from tick to
 * tick until init clears it.
 */
#include "src/core/behaviour/RepeatNode.h"

namespace BehaviorTree {

RepeatNode::RepeatNode(int repeats) : m_nTarget(repeats) {}

BEHAVIOR_STATUS RepeatNode::execute(void* agent) {
    m_bBreak = false;
    if (m_children.empty() || m_nTarget == 0 || !m_children.front()) return BT_SUCCESS;
    BEHAVIOR_STATUS status = m_children.front()->execute(agent);
    if (status != BT_SUCCESS) return status;
    ++m_nCount;
    // With a target of 3, the first two successes answer running and the third resets the node.
    if (m_nCount < m_nTarget || m_nTarget == -1) return BT_RUNNING;
    init(agent);
    return BT_SUCCESS;
}

void RepeatNode::init(void* agent) {
    m_nCount = 0;
    if (m_children.size() == 1 && m_children.front()) m_children.front()->init(agent);
}

} // namespace BehaviorTree
