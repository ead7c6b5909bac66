#pragma once

#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/CRVSpriteFightPitchdown.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Ombrecht's wake: seven weapons in a random order without repeats, each
// at its own height, then a final weapon; the damage the wake's weapons
// deal is recorded and, once the final weapon has hit, flies back to
// Ombrecht as healing energy. An interrupt before the final weapon sends
// the energy at once, and later hits then send theirs directly.
class CRVSpriteFightOmbrechtWake : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOmbrechtWake)

    // At most this many hits are recorded per host between two returns of
    // energy; later ones are dropped.
    static constexpr size_t kMaxRecordedHits = 256;
    // The weapons this wake fired, for telling their hits apart.
    static constexpr size_t kMaxFiredWeapons = 64;

    CRVSpriteFightOmbrechtWake();
    ~CRVSpriteFightOmbrechtWake() override;

    void update(float dt) override;
    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void checkFightAction() override;
    void checkDamageBonus() override;
    bool checkFightLoop() override;
    void limitSameTarget(lua_CRVSpriteAI* weapon) override;
    float checkWeaponPos() override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;

    // --- own ---
    void checkWakeWeapon();
    void createFinalWeapon();
    // The observer of the hits.
    void attackSuccess(engine::Object* record);
    // The damage recorded for the host of that unit id (made empty when absent).
    std::vector<int>& getHarm(int64_t unitId);
    void clearHarm(int64_t unitId);
    // Appends a hit's damage (dropped beyond kMaxRecordedHits).
    void recordHarm(int64_t unitId, int damage);

    // The Ombrecht wake of a host, or null.
    static CRVSpriteFightOmbrechtWake* of(lua_CRVSpriteAI* host);

    using WeaponEntry = std::pair<std::string, float>;
    const std::vector<WeaponEntry>& getWeaponTable() const { return m_vecWeapon; }
    int getCurrentEntry() const { return m_nCurrent; }
    bool isFinalDue() const { return m_bFinalDue; }
    bool isFinalFired() const { return m_bFinalFired; }
    bool isEnergyMode() const { return m_bEnergyMode; }
    int getSameTargetBase() const { return m_nSameTargetBase; }
    int getSameTargetRemainder() const { return m_nSameTargetRemainder; }
    const engine::Point& getLastHitPosition() const { return m_ptLastHit; }
    const std::string& getEnergyName() const { return m_sEnergy; }

private:
    void observe(bool on);
    bool firedByThisWake(const lua_CRVSpriteAI* weapon) const;
    // Every recorded damage of the host as energy at the last hit position.
    void returnHarmAsEnergy();

    int32_t m_shuffle[2] = {0, 0};
    std::vector<WeaponEntry> m_vecWeapon;
    int m_nCurrent = 0;
    float m_fElapsed = 0;
    bool m_bFinalDue = false;
    bool m_bFinalFired = false;
    bool m_bEnergyMode = false;
    int m_nSameTargetBase = 0;
    int m_nSameTargetRemainder = 0;
    engine::Point m_ptLastHit;
    std::string m_sFinalWeapon;
    std::string m_sEnergy;
    // Kept per wake (one host) by unit id, not class-wide.
    std::map<int64_t, std::vector<int>> m_mapHarm;
    std::vector<int64_t> m_firedWeapons;
};

// The attack of Ombrecht's wake weapons: the dive, an effect on itself,
// and the owner's recorded damage sent back to it as energy.
class CRVSpriteFightOmbrechtWeaponWake : public CRVSpriteFightPitchdown {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightOmbrechtWeaponWake)

    void onRealFight() override;
};

// The energy of Ombrecht's wake.
class OmbrechtEnergy {
public:
    // A random turn (one draw) and the attack of the energy.
    static void setEnergyAp(lua_CRVSpriteAI* weapon, int value);
    // Moves it there unless the point is (0, 0).
    static void setEnergyPos(lua_CRVSpriteAI* weapon, const engine::Point& point);
    // The cure effect on the unit for 3 s.
    static void treatBuff(lua_CRVSpriteAI* unit);
};
