/*
 * Keeps the index of the current child between ticks, so a tick goes on where the last one stopped
 * and may run several children in a row.
 */
#include "src/core/behaviour/SequentialNode.h"

namespace BehaviorTree {

SequentialNode::SequentialNode() {
    init(nullptr);
}

BEHAVIOR_STATUS SequentialNode::execute(void* agent) {
    m_bBreak = false;
    if (m_children.empty()) return BT_SUCCESS;
    for (;;) {
        BehaviorTreeNode* child = m_children[m_nCurrentPosition];
        BEHAVIOR_STATUS status = tickChild(child, agent);
        if (status == BT_FAILURE) {
            init(nullptr);
            return BT_FAILURE;
        }
        if (status == BT_RUNNING) return BT_RUNNING;
        if (m_nCurrentPosition == childCount() - 1) {
            init(nullptr);
            return BT_SUCCESS;
        }
        ++m_nCurrentPosition;
        // The index has already moved on, so after a break the next tick starts at the following
        // child.
        if (m_bBreak) return BT_SUCCESS;
    }
}

void SequentialNode::init(void* agent) {
    m_nCurrentPosition = 0;
    initChildren(agent);
}

} // namespace BehaviorTree
