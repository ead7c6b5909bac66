#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/HeldUnit.h"

#include <cstddef>
#include <vector>

// Tolmeric's heavy strike: part of each hit's damage splashes onto the
// living units around the target (never the target itself, at least one).
class CRVSpriteFightTolmeric : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTolmeric)

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- own ---
    void checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);

    const engine::Point& getSplashRadius() const { return m_ptSplashRadius; }
    float getSplashDamageBonus() const { return m_fSplashDamageBonus; }
    int getSplashNum() const { return m_nSplashNum; }

private:
    engine::Point m_ptSplashRadius;
    float m_fSplashDamageBonus = 0;
    int m_nSplashNum = 0;
};

// Tolmeric's wake: "fInhaleTime" into the wake action its targets are
// pulled against him, arriving with the hit; every target hit is hurled
// 1.6 to 2.5 tiles away and lands halted, to take "nStatusAfterFall".
// Pulled units are held with their unit id; a landing acts only on the
// unit that was thrown.
class CRVSpriteFightTolmericWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTolmericWake)

    static constexpr int kPullTag = 1000007;
    static constexpr int kHitAction = 23;
    static constexpr float kThrowSlowdown = 0.3f;
    // At most this many units are pulled and held at once.
    static constexpr std::size_t kInhaleLimit = 64;

    ~CRVSpriteFightTolmericWake() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    // --- own ---
    void inhaleAround();
    void inhaleTarget(lua_CRVSpriteAI* unit);
    bool isEnableInhale(lua_CRVSpriteAI* unit) const;
    void shockTarget(lua_CRVSpriteAI* unit);
    void shockTargetEnd(engine::Node* node);
    void clearInhaleTargets();
    void clearInhaleTargetsAndStop();

    // Seconds left until the attack frame.
    float getTimeToHit() const;
    float getInhaleTime() const { return m_fInhaleTime; }
    std::size_t getInhaledCount() const { return m_inhaled.size(); }

private:
    std::vector<HeldUnit> m_inhaled;
    float m_fInhaleTime = 0;
    float m_fStatusTime = 0;
    int m_nStatusAfterFall = 0;
};
