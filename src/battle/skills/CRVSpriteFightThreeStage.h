#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The ultimate in three animations: the wake action starts it, the wake
// loop plays while its weapons fight (the hit comes once the loop runs) and
// lasts until a weapon reports its end, and the wake end closes it. The
// base of heroes' ultimates.
class CRVSpriteFightThreeStage : public CRVSpriteFightAI {
public:
    static constexpr int kWake = 8;
    static constexpr int kWakeLoop = 14;
    static constexpr int kWakeEnd = 15;

    void reset() override;
    void interrupt() override;
    void changeFightAction() override;
    void endFightActionNotify(int action) override;
    void notifyWeaponFightFinish() override { m_bWakeLooping = false; }
    void closeWake() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;
    BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode() override;

    // --- virtual, in slot order ---
    virtual void setFightAction(int action) { m_nFightAction = action; }
    virtual bool getIsWakeLooping() const { return m_bWakeLooping; }
    virtual void setIsWakeLooping(bool on) { m_bWakeLooping = on; }
    virtual bool getIsWakePreEnd() const { return m_bWakePreEnd; }
    virtual void setIsWakePreEnd(bool on) { m_bWakePreEnd = on; }
    virtual bool getIsWakeEnd() const { return m_bWakeEnd; }
    virtual void setIsWakeEnd(bool on) { m_bWakeEnd = on; }
    virtual void resetAllState();

private:
    bool m_bWakeLooping = false;
    bool m_bWakePreEnd = false;
    bool m_bWakeEnd = false;
};
