/*
 * Tries children in order, moving past failures until one succeeds or runs. m_nCurrentPosition
 * carries the place from tick to tick, and -1 makes the next tick initialise the children first.
 */
#include "src/core/behaviour/PriorityNode.h"

namespace BehaviorTree {

BEHAVIOR_STATUS PriorityNode::execute(void* agent) {
    m_bBreak = false;
    if (m_nCurrentPosition == -1) init(agent);
    if (m_children.empty()) {
        m_nCurrentPosition = -1;
        return BT_FAILURE;
    }
    for (;;) {
        BehaviorTreeNode* child = m_children[m_nCurrentPosition];
        BEHAVIOR_STATUS status = tickChild(child, agent);
        if (status == BT_SUCCESS) {
            m_nCurrentPosition = -1;
            return BT_SUCCESS;
        }
        // The position stays, so the next tick resumes this child without retrying earlier ones.
        if (status == BT_RUNNING) return BT_RUNNING;
        ++m_nCurrentPosition;
        if (m_nCurrentPosition == childCount()) {
            m_nCurrentPosition = -1;
            return BT_FAILURE;
        }
        // The position has already advanced, so unless init comes first the next tick goes on with
        // the following child.
        if (m_bBreak) return BT_FAILURE;
    }
}

void PriorityNode::init(void* agent) {
    m_nCurrentPosition = 0;
    initChildren(agent);
}

} // namespace BehaviorTree
