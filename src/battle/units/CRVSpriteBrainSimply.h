#pragma once

#include "src/battle/units/CRVSpriteBrain.h"
#include "src/core/factory/DynamicClassFactory.h"

namespace BehaviorTree {
class BehaviorTreeInternalNode;
}

// The soldier's and hero's brain: plays the birth, stands still while a
// hit-recovering status holds the unit, and otherwise follows the team
// order stored in the role (10000 stay, 10001 march, 10002 wait, 10003
// fight, 10004 defend, 10008 prepare); beside that it waits for death and
// plays Death once dying is allowed. Agent: the role.
class CRVSpriteBrainSimply : public CRVSpriteBrain {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainSimply)

    void initBehaviorTree() override;
    // The unit as a role; a unit of another class is not driven.
    void* getAgent() const override;

    // --- virtual, in slot order; each answers a new subtree ---
    virtual BehaviorTree::BehaviorTreeNode* initBrainBorn();
    virtual BehaviorTree::BehaviorTreeNode* initBrainDead();
    virtual BehaviorTree::BehaviorTreeNode* initBrainAttack();
    virtual BehaviorTree::BehaviorTreeNode* initBrainIdle();
    virtual BehaviorTree::BehaviorTreeNode* initBrainDefend();
    virtual BehaviorTree::BehaviorTreeNode* initBrainPrepare();
    virtual BehaviorTree::BehaviorTreeNode* initBrainWait();
    virtual BehaviorTree::BehaviorTreeNode* initBrainShackle();
    virtual BehaviorTree::BehaviorTreeNode* initBrainOrder();
    virtual BehaviorTree::BehaviorTreeNode* initBrainFight();
    virtual BehaviorTree::BehaviorTreeNode* initBrainMarch();
    virtual BehaviorTree::BehaviorTreeNode* initBrainStay();

    // The selector of born, shackle and order (part of the tree).
    BehaviorTree::BehaviorTreeInternalNode* getOrderRoot() const { return m_pOrderRoot; }

private:
    BehaviorTree::BehaviorTreeInternalNode* m_pOrderRoot = nullptr;
};
