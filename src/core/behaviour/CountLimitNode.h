#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// Lets its one child finish at most `limit` runs (-1: no limit), then fails
// without ticking it. The count survives init unless reset-on-init is set.
class CountLimitNode : public BehaviorTreeInternalNode {
public:
    CountLimitNode(int limit, bool resetOnInit);
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;
    // Keeps only the first child; later ones are ignored (and stay the
    // caller's).
    BehaviorTreeInternalNode* addChild(BehaviorTreeNode* child) override;

    int count() const { return m_nCount; }

private:
    void initOnlyChild(void* agent);

    int m_nLimit;
    int m_nCount = 0;
    bool m_bResetOnInit;
};

} // namespace BehaviorTree
