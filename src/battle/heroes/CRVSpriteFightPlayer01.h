#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

// The player's avatar: a random normal attack or one of its passive skills
// as a delegate, thrown weapons, and a cure of the weakest ally (kept for
// the scripts' rules; the attack does not use it).
class CRVSpriteFightPlayer01 : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPlayer01)

    static constexpr int kDelegateAction = 25; // Fight3

    ~CRVSpriteFightPlayer01() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onRealFight() override;
    void checkFightAction() override;

    // --- own ---
    void fightCureUnit();

    int getCureProbability() const { return m_nCureProbability; }
    Lua_ArmSprite* getDelegate() const { return m_pDelegate.get(); }
    // Whether the scripts' chapter rules say chapter 1, 6 is passed.
    static bool isChapterPassed();

private:
    void releaseDelegate();

    int m_nCureProbability = 0;
    engine::RefPtr<Lua_ArmSprite> m_pDelegate;
};

// The avatar's wake: its weapon lands at the front of the opposing army.
class CRVSpritePlayer01Wake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpritePlayer01Wake)

    // Without a front unit, this many tile widths up or down.
    static constexpr float kNoFrontOffset = 2.5f;

    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;

    // Where the weapon lands for a host of that side.
    static engine::Point frontOfOpposingArmy(int side);
};

// The attack of the avatar's wake weapon: it never waits for a target.
class CRVSpriteFightPlayer01WeaponWakeFight : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPlayer01WeaponWakeFight)

    BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode() override;
};
