#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <vector>

namespace BehaviorTree {

// Base of every composite and decorator: owns its children, in the order
// they were added, and carries the break flag of the running tick.
class BehaviorTreeInternalNode : public BehaviorTreeNode {
public:
    BehaviorTreeInternalNode() = default;
    BehaviorTreeInternalNode(const BehaviorTreeInternalNode&) = delete;
    BehaviorTreeInternalNode& operator=(const BehaviorTreeInternalNode&) = delete;

    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;
    ~BehaviorTreeInternalNode() override;
    void breakExecute(bool b) override;
    // Appends the child (now owned) and answers this node, so that builders
    // can chain calls.
    virtual BehaviorTreeInternalNode* addChild(BehaviorTreeNode* child);

    const std::vector<BehaviorTreeNode*>& children() const { return m_children; }

protected:
    int childCount() const { return static_cast<int>(m_children.size()); }
    void initChildren(void* agent);

    std::vector<BehaviorTreeNode*> m_children;
    bool m_bBreak = false;
};

} // namespace BehaviorTree
