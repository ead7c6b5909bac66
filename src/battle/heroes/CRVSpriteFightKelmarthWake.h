#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"

// Kelmarth's wake: its weapons burn (fire attack 100).
class CRVSpriteFightKelmarthWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightKelmarthWake)

    static constexpr int kWeaponFireAp = 100;

    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
};

// Kelmarth's wake weapon: it hits what its body overlaps, and every hit
// splashes a share of its damage onto the units around the target.
class CRVSpriteFightKelmarthWeapon : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightKelmarthWeapon)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode() override;

    // --- own ---
    virtual void checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);

    const engine::Point& getSplashRadius() const { return m_ptSplashRadius; }
    int getSplashNum() const { return m_nSplashNum; }
    float getSplashDamageBonus() const { return m_fSplashDamageBonus; }
    int getPluginProbability() const { return m_nPluginProbability; }
    int getAttackTargetCount() const { return m_nAttackTargetCount; }

private:
    engine::Point m_ptSplashRadius{1, 0};
    int m_nSplashNum = 0;
    float m_fSplashDamageBonus = 0;
    int m_nPluginProbability = 100;
    int m_nAttackTargetCount = -1;
};
