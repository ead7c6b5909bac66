/*
 * Shared child handling for composites: children are appended, initialised in order and deleted
 * with the node, and a break request travels down the subtree. Adding or ticking a child clears
 * the settled flag, and initChildren sets it again once no child needs a repeated init.
 */
#include "src/core/behaviour/BehaviorTreeInternalNode.h"

#include <algorithm>

namespace BehaviorTree {

BEHAVIOR_STATUS BehaviorTreeInternalNode::execute(void*) {
    m_bBreak = false;
    return BT_SUCCESS;
}

void BehaviorTreeInternalNode::init(void*) {}

BehaviorTreeInternalNode::~BehaviorTreeInternalNode() {
    // A child added twice is deleted once.
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it && std::find(m_children.begin(), it, *it) == it) delete *it;
    }
}

void BehaviorTreeInternalNode::breakExecute(bool b) {
    m_bBreak = b;
    for (BehaviorTreeNode* child : m_children) {
        if (child) child->breakExecute(b);
    }
}

BehaviorTreeInternalNode* BehaviorTreeInternalNode::addChild(BehaviorTreeNode* child) {
    m_children.push_back(child);
    m_bSettled = false;
    return this;
}

void BehaviorTreeInternalNode::initChildren(void* agent) {
    if (m_bSettled) return;
    bool settled = true;
    for (BehaviorTreeNode* child : m_children) {
        if (!child) continue;
        child->init(agent);
        // Asked after the init, because a composite child answers with its own settled flag, which
        // that init may just have set.
        settled = settled && child->repeatedInitChangesNothing();
    }
    m_bSettled = settled;
}

} // namespace BehaviorTree
