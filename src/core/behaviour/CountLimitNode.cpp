/*
 * Counts the finished runs of one child and fails without ticking it once the count equals the
 * limit. A tick that leaves the child running uses up no run.
 */
#include "src/core/behaviour/CountLimitNode.h"

namespace BehaviorTree {

CountLimitNode::CountLimitNode(int limit, bool resetOnInit) : m_nLimit(limit), m_bResetOnInit(resetOnInit) {}

BEHAVIOR_STATUS CountLimitNode::execute(void* agent) {
    m_bBreak = false;
    // The count starts at 0 and only rises, so a limit of -1 is not met by counting; with 2, the
    // third run fails.
    if (m_nCount == m_nLimit) return BT_FAILURE;
    if (m_children.empty()) {
        ++m_nCount;
        return BT_SUCCESS;
    }
    BehaviorTreeNode* child = m_children.front();
    BEHAVIOR_STATUS status = child ? child->execute(agent) : BT_FAILURE;
    if (status == BT_RUNNING) return BT_RUNNING;
    ++m_nCount;
    initOnlyChild(agent);
    return status;
}

void CountLimitNode::init(void* agent) {
    if (m_bResetOnInit) m_nCount = 0;
    initOnlyChild(agent);
}

BehaviorTreeInternalNode* CountLimitNode::addChild(BehaviorTreeNode* child) {
    if (m_children.empty()) m_children.push_back(child);
    return this;
}

void CountLimitNode::initOnlyChild(void* agent) {
    // Bypasses initChildren, so the settled flag stays false and a parent does not skip this
    // node's init.
    if (m_children.size() == 1 && m_children.front()) m_children.front()->init(agent);
}

} // namespace BehaviorTree
