#pragma once

#include "src/battle/skills/CRVSpriteFight.h"
#include "src/core/factory/DynamicClassFactory.h"

namespace BehaviorTree {
class BehaviorTreeNode;
class BehaviorTreeInternalNode;
} // namespace BehaviorTree

// The attack module every unit carries: one attack is a behaviour tree
// built once from the attack operations. It finds the target, records the
// start, chooses the action, then plays the animation while it waits for
// the attack frame and deals the hit sections, and ends the attack once
// both the hits and the animation are over. Every wait is measured on the
// module clock scaled by the host's animation rate. Variants replace whole
// subtrees through the builders.
class CRVSpriteFightAI : public CRVSpriteFight {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightAI)

    CRVSpriteFightAI();
    ~CRVSpriteFightAI() override;

    void init(Lua_ArmSprite* host) override;
    void reset() override;
    void update(float dt) override;

    // --- virtual, in slot order ---
    virtual BehaviorTree::BehaviorTreeNode* initBehaviorTree();
    virtual BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode();
    virtual BehaviorTree::BehaviorTreeNode* initRealFightBTNode();
    virtual BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode();
    virtual BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode();
    virtual BehaviorTree::BehaviorTreeNode* initSectionFight();

    // The first tick of an attack; true while it runs on. Nothing (false)
    // without a tree or while the module is inactive.
    bool executeFight() override;
    void enableBehaviorTree(bool enable) override { m_bTreeEnabled = enable; }
    bool isBehaviorTreeEnabled() const { return m_bTreeEnabled; }
    // The tree's init with the module as agent.
    void initBrain();
    // Replaces the tree (owned from then on).
    void setBrain(BehaviorTree::BehaviorTreeNode* tree);
    BehaviorTree::BehaviorTreeNode* getBrain() const { return m_pTree; }
    // A reset or stop at once, or after the running tick.
    void safeReset();
    void safeStop();

protected:
    // The hits and the action side by side, then the end: a parallel node
    // of the real-fight, play-action and waiting-finish subtrees.
    BehaviorTree::BehaviorTreeNode* initAttackBTNode();
    // Adds the end of an attack to a sequence: the wake counted, the end
    // recorded, the target let go, no longer fighting, the tree disabled.
    static void addAttackEnd(BehaviorTree::BehaviorTreeInternalNode* sequence);

    enum class PendingCall { None, Reset, Stop };

    BehaviorTree::BehaviorTreeNode* m_pTree = nullptr;
    bool m_bTreeEnabled = false;
    PendingCall m_pendingCall = PendingCall::None;
    bool m_bInTick = false;
    bool m_bNeedsInit = false;
};
