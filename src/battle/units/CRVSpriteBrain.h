#pragma once

#include "src/battle/units/CRVSpriteModule.h"
#include "src/core/behaviour/BehaviorTreeNode.h"

// The module that decides what its unit does: it owns one behaviour tree
// whose agent is the unit and ticks it at most once per tick interval.
class CRVSpriteBrain : public CRVSpriteModule {
public:
    CRVSpriteBrain() = default;
    ~CRVSpriteBrain() override;
    CRVSpriteBrain(const CRVSpriteBrain&) = delete;
    CRVSpriteBrain& operator=(const CRVSpriteBrain&) = delete;
    using CRVSpriteModule::init;

    void init(Lua_ArmSprite* host) override;
    // Interrupts the tree and marks it for a new init at the next tick.
    void reset() override;
    void recover() override { initBrain(); }
    // Ticks the tree when the tick interval has passed since the last tick.
    void update(float dt) override;

    // Builds the tree (root).
    virtual void initBehaviorTree() = 0;
    // What the tree's leaves are called on, as the class they were built
    // for; null: the tree does not run.
    virtual void* getAgent() const;

    // The tree's init with the unit.
    void initBrain();
    // A reset asked from inside a tick runs at the next tick.
    void safeReset();

    BehaviorTree::BehaviorTreeNode* getRoot() const { return m_pRoot; }
    float getTickInterval() const { return m_fTickInterval; }
    void setTickInterval(float seconds) { m_fTickInterval = seconds; }

protected:
    // Replaces the owned tree.
    void setRoot(BehaviorTree::BehaviorTreeNode* root);

    float m_fTickInterval = 0.05f;

private:
    void tick(float dt);

    BehaviorTree::BehaviorTreeNode* m_pRoot = nullptr; // owned
    bool m_bResetPending = false;
    bool m_bTicking = false;
    bool m_bNeedsInit = true;
    float m_fBrainClock = 0;
    float m_fLastTick = 0;
};
