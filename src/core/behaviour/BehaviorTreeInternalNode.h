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
    bool repeatedInitChangesNothing() const override { return m_bSettled; }

    const std::vector<BehaviorTreeNode*>& children() const { return m_children; }

protected:
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Inits every child, unless the node is settled: then nothing has
    // ticked below it since the last init, which left every node of the
    // subtree as a further init would (a unit's brain inits its whole tree
    // at the start of each decision; most of it did not tick since).
    void initChildren(void* agent);
    bool isSettled() const { return m_bSettled; }
    // Ticks a child (a null one fails): a node whose init calls
    // initChildren ticks its children only through this.
    BEHAVIOR_STATUS tickChild(BehaviorTreeNode* child, void* agent) {
        m_bSettled = false;
        return child ? child->execute(agent) : BT_FAILURE;
    }

    std::vector<BehaviorTreeNode*> m_children;
    bool m_bBreak = false;

private:
    bool m_bSettled = false;
};

} // namespace BehaviorTree
