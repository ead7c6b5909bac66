#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"

#include <cstdint>
#include <map>

struct HeroSite;

// Dorvanel's wake: a banner from the unit pool carried at the host's
// plug-in point 4, whose brain pulses defence on the units on screen.
class CRVSpriteFightDorvanelWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightDorvanelWake)

    static constexpr int kCarryPlugIn = 4;

    lua_CRVSpriteAI* fightAttackThrownWeapon() override;
};

// The banner's brain: once born it stands; every second it raises the
// defence of the units of its side on screen and lowers the others' by a
// share of its host's attack power, every 2.4 s it shows the effects, and
// after its host's henshin time in pulses (or when its host dies) it gives
// every change back and dies.
class CRVSpriteBrainDorvanelWeaponWake : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainDorvanelWeaponWake)

    static constexpr float kPulseInterval = 1.0f;
    static constexpr float kEffectInterval = 2.4f;

    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void recover() override;
    void initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initBrainBorn() override;
    // The banner itself, whatever its unit class.
    void* getAgent() const override;

    void executeDorvanelWake();
    void playWakeEffect();
    void restoreAllRoleDEF();

    int getPulseCount() const { return m_nPulseCount; }
    float getElapsed() const { return m_fElapsed; }
    int getAffectPercent() const { return m_nAffectDEFByAPpercent; }
    // The defence change recorded for the unit (0 when none).
    int getRecordedChange(const lua_CRVSpriteAI* unit) const;
    size_t getRecordedCount() const { return m_mapDEF.size(); }

private:
    struct Change {
        ArmyUnitRef unit;
        int amount = 0;
    };
    // Ends the banner: every change back, then Death.
    void finish();
    CRVSpriteTargetList* unitsOnScreen(const HeroSite& site);

    float m_fElapsed = 0;
    float m_fLastPulse = 0;
    int m_nPulseCount = 0;
    float m_fLastEffect = 0;
    // By unit id: a unit recycled since reads as gone.
    std::map<int64_t, Change> m_mapDEF;
    int m_nAffectDEFByAPpercent = 0;
};
