#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/HeldUnit.h"

#include <cstdint>
#include <map>
#include <vector>

// The attack of a weapon that ricochets between the units around its first
// target: after the first hit it flies to a random unit of those found near
// it that has not yet taken its share of hits, hits it, and so on until its
// bounces or the units run out; then it reports to its owner and dies. Hits
// on units of its own side heal them by the cure bonus; every hit makes the
// next stronger by the bonus increment. Units are held retained with their
// unit id and counted by unit id, and every random choice (the shuffle
// included) draws from the battle generator, so a replay bounces alike.
class CRVSpriteFightWeaponBounceHoriz : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightWeaponBounceHoriz)

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onExit() override;
    void updatePosition() override;
    void fightAttackHostKen() override;
    void fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- virtual, in slot order ---
    virtual void fightComplete();

    void goBounce();
    void fightTarget();
    // True for a living unit still under its hit limit; any other leaves
    // the candidates and the counts.
    bool checkOverLimit(lua_CRVSpriteAI* unit);
    void cleanTargetVector();

    int getBounces() const { return m_nBounces; }
    float getMultiplier() const { return m_fMultiplier; }
    std::size_t getCandidateCount() const { return m_candidates.size(); }
    // Hits counted for the unit (0 when it is not counted).
    int getHitCount(const lua_CRVSpriteAI* unit) const;
    lua_CRVSpriteAI* getCurrentTarget() const;

    // The flight between two units: tile widths per second.
    static constexpr float kSpeed = 8;

private:
    void hitWithPlugins(lua_CRVSpriteAI* target) { attackTargetDefault(target); }
    void removeCandidate(int64_t unitId);
    void shuffleCandidates();

    int m_nBounceTimes = 10;
    int m_nGethitTimes = 3;
    float m_fCureBonus = 0;
    engine::Point m_bounceRange{1.5f, 1};
    float m_fIncrementalBonusPer = 0;
    std::vector<HeldUnit> m_candidates;
    std::map<int64_t, int> m_hitCounts; // by unit id
    int m_nBounces = 0;
    HeldUnit m_current;
    float m_fMultiplier = 1.0f;
};
