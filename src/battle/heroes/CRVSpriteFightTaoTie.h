#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/HeldUnit.h"

#include <vector>

// The TaoTie boss's attack. Its Fight3 sucks every target in reach towards
// it, hits each sucked target a set number of times over the suck and may
// swallow small ones whole; its other attacks are melee hits whose damage,
// summed over the attack, partly heals the TaoTie in their last section;
// only its Fight shakes the screen, once, at a set frame. Its wake hits may
// empty the target's fury, and after every wake attack that does not end
// the wake the TaoTie adds its "lsPluginsOnce" plugins to itself.
class CRVSpriteFightTaoTie : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTaoTie)

    // Fight3, the sucking attack.
    static constexpr int kSuckAction = 25;
    // The hit chains on this module.
    static constexpr int kHitChainTag = 3000;
    // A sucked unit's pull.
    static constexpr int kInhaleTag = 1000007;
    // The plug-in point a swallowed unit flies into.
    static constexpr int kMouthPlugIn = 50;
    // How far a unit is pulled at most, in tile widths.
    static constexpr float kPullTiles = 1.5f;
    // The hits of one suck on a target at most, whatever the count
    // configured: over a suck of no time every hit lands in one frame.
    static constexpr int kMaxSuckHits = 64;

    ~CRVSpriteFightTaoTie() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void setTargetNull() override;
    void interrupt() override;
    void onRealFight() override;
    void checkFightAction() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    void closeWake() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void shakeingForFight();
    void inhaleAround();
    void actionChainForInhale(lua_CRVSpriteAI* unit);
    void attackForInhale(lua_CRVSpriteAI* unit);
    bool swallow(lua_CRVSpriteAI* unit);
    void inhaleTarget(lua_CRVSpriteAI* unit);
    void inhaleEnd(lua_CRVSpriteAI* unit);
    void clearInhaleTargets();
    void clearInhaleTargetsAndStop();

    bool isSuck() const { return m_bSuck; }
    bool isCureAfterHit() const { return m_bCureAfterHit; }
    float getSuckTime() const { return m_fSuckTime; }
    float getHitInterval() const { return m_fHitInterval; }
    int getDamageDealt() const { return m_nDamageDealt; }
    size_t getInhaledCount() const { return m_inhaled.size(); }
    float getShakeTime() const { return m_fShakeTime; }

private:
    // The unit stops being sucked: its pull ends and the TaoTie lets go of
    // its halt.
    void stopInhaling(lua_CRVSpriteAI* unit);
    // A frame count as seconds at the host's current animation rate (at
    // its plain frame time while the rate is not above 0).
    float framesAtRate(float frames) const;

    std::vector<HeldUnit> m_inhaled;
    bool m_bCureAfterHit = false;
    bool m_bSuck = false;
    float m_fSuckTime = 0;
    float m_fHitInterval = 0;
    int m_nDamageDealt = 0;
    // The Fight action's shake moment in seconds, set when the tree is
    // built.
    float m_fShakeTime = 0;

    float m_fSuckFrame = 0;
    int m_nSuckAttackCount = 0;
    float m_fSuckBonus = 0;
    int m_nSuckSwallowOdds = 0;
    float m_fDamageToCure = 0;
    int m_nClearFuryOdds = 0;
    int m_nAttackTargetLimitWake = 0;
    float m_fShakeFrameForFight = 0;
};
