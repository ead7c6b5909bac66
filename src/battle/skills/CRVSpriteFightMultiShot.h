#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// A combo: after the attack's first action a loop action repeats, one hit
// (or weapon) per loop, for a combo count drawn from "ptComboNum" when a
// roll against "nComboOdds" allows it, and an end action closes it. The
// host's damage bonus is shared among the shots, and the weapons it fires
// may hit the same target only so often ("nSameTargetNum").
class CRVSpriteFightMultiShot : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMultiShot)

    void reset() override;
    void checkFightAction() override;
    int getAttackSerialNum() override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
    void checkDamageBonus() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    // --- virtual, in slot order ---
    virtual BehaviorTree::BehaviorTreeNode* initFighting();
    virtual BehaviorTree::BehaviorTreeNode* initFightLoop();
    virtual BehaviorTree::BehaviorTreeNode* initFightEnd();
    virtual bool isEnableCombo();
    virtual bool checkFightLoop();
    virtual bool checkFightEnd();
    virtual void checkLimitSameNum();
    virtual void limitSameTarget(lua_CRVSpriteAI* weapon);

    bool isLastCombo() const { return m_nCombosLeft == 0; }
    int getComboTotal() const { return m_nComboTotal; }
    int getCombosLeft() const { return m_nCombosLeft; }
    int getLoopAction() const { return m_nLoopAction; }
    int getEndAction() const { return m_nEndAction; }
    int getSameTargetCap() const { return m_nSameTargetCap; }

protected:
    // The action id of the named variant of a loop or end action ("FightLoop"
    // for the first Fight variant, "FightLoop2" for the second ...); -1 when
    // the table has none.
    static int variantAction(const char* base, int variant);
    // A count from the range "ptComboNum" (one draw); a count below 1 is
    // reported.
    int drawComboCount();

    int m_nComboTotal = 0;
    int m_nCombosLeft = 0;
    int m_nLoopAction = -1;
    int m_nEndAction = -1;
    int m_nSameTargetCap = 0;
};
