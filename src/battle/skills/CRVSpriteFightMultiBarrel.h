#pragma once

#include "src/battle/skills/CRVSpriteFightMultiShot.h"

// A gun: one action, then one more shot per combo without a new animation,
// each after its own loop frame. The combo count is configured per action
// or drawn from a range, weapons may be drawn from a numbered set, and
// with "bDivideTarget" the shots are shared out among the targets found at
// the first shot, the later targets taking the remainder.
class CRVSpriteFightMultiBarrel : public CRVSpriteFightMultiShot {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMultiBarrel)

    ~CRVSpriteFightMultiBarrel() override;

    void onExit() override;
    void reset() override;
    void setTargetNull() override;
    void checkTargetForRealFight() override;
    void checkFightAction() override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
    void checkWeapon() override;
    BehaviorTree::BehaviorTreeNode* initFightLoop() override;
    bool checkFightLoop() override;

    // --- virtual, in slot order ---
    // The weapon's offset in tile heights.
    virtual float checkWeaponPos() { return 0; }

    void checkDivideTarget();
    void setAllTarget(CRVSpriteTargetList* list);
    // Scale jitter, the barrel's offset and the random spot around it.
    void adjustWeapon(lua_CRVSpriteAI* weapon);

    CRVSpriteTargetList* getAllTarget() const { return m_pAllTarget; }
    int getCurrentTargetIndex() const { return m_nTargetIndex; }
    int getShotsForTarget() const { return m_nShotsForTarget; }

protected:
    std::string m_sLoopFrameKey;
    std::string m_sRandWeaponBase;
    int m_nRandWeaponNum = 0;
    CRVSpriteTargetList* m_pAllTarget = nullptr; // retained
    int m_nRemainder = 0;
    int m_nShotsForTarget = 0;
    int m_nTargetIndex = 0;
};
