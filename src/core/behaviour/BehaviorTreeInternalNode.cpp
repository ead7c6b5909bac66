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
    return this;
}

void BehaviorTreeInternalNode::initChildren(void* agent) {
    for (BehaviorTreeNode* child : m_children) {
        if (child) child->init(agent);
    }
}

} // namespace BehaviorTree
