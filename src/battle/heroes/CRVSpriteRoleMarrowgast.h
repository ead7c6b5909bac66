#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightCatch.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/HeldUnit.h"

#include <string>

namespace engine {
class FiniteTimeAction;
}

// Marrowgast's heavy strike: harder against a target weaker than he is,
// and Fight2 pushes the target a little away.
class CRVSpriteFightMarrowgast : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMarrowgast)

    static constexpr int kFight2 = 24;

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- own ---
    // A target with less HP than the host takes "fAddApPercentAtBully"
    // more attack.
    void bully(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);
    void shockTarget(lua_CRVSpriteAI* target);

    float getAddApPercentAtBully() const { return m_fAddApPercentAtBully; }

private:
    float m_fAddApPercentAtBully = 0;
};

// Marrowgast's wake: a leap onto the first target and back; the first
// section halts a living victim, gives it the coma plugin and pulls it in
// front of him; every hit heals him by the damage it dealt. The victim is
// let go in the last section, and in any case when the attack ends, is
// interrupted or reset, or the host dies: a victim is never left halted.
// The victim is held with its unit id.
class CRVSpriteFightMarrowgastWake : public CRVSpriteFightCatch {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMarrowgastWake)

    static constexpr int kHitAction = 23;
    static constexpr const char* kComaPlugin = "DebuffComa";

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onDeadBegin() override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    void closeWake() override;
    bool enablePush(lua_CRVSpriteAI* target) override;
    void catchAction(const engine::Point& point, float delay, float duration) override;

    // --- own ---
    // A wait of delay, a jump of 1.5 tile widths to point in duration, the
    // landing effect.
    engine::FiniteTimeAction* getJumpAction(const engine::Point& point, float delay, float duration);
    void cure(int damage);
    bool enableHaltTarget(lua_CRVSpriteAI* unit) const;
    void setLockTarget(lua_CRVSpriteAI* unit);
    void freeLockTarget();
    void removeComa();
    void rightTargetPos(lua_CRVSpriteAI* unit);
    // Lets go of the victim and the coma plugin without ending them.
    void releaseMembers();

    // The victim while it is the unit that was locked, else null.
    lua_CRVSpriteAI* getLockTarget() const { return m_lock.get(); }
    Lua_ArmSprite* getComa() const { return m_coma.get(); }
    int getDamageTotal() const { return m_nDamageTotal; }

private:
    int m_nDamageTotal = 0;
    HeldUnit m_lock;
    HeroKeptPlugin m_coma;
    float m_fCatchBackFrame = 0;
};

// Marrowgast's evil form: its thrown-weapon attack is a volley, one weapon
// on each listed target in turn; while waking the hits grow with the magic
// gas the "MoQi" talent keeps for the unit, and the wake's end gives fury.
class CRVSpriteFightMarrowgastEvil : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMarrowgastEvil)

    static constexpr int kVolleyTag = 5000;
    static constexpr int kWakeAction = 8;
    static constexpr const char* kGasPlugin = "MoQi";

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    lua_CRVSpriteAI* fightAttackThrownWeapon() override;
    void endFightActionNotify(int action) override;
    void fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- own ---
    void createWakeWeapon(CRVSpriteTargetList* list);

    // How many weapons a volley on that many targets throws with the limit
    // in use: -1 one per target; below 1 otherwise none.
    static int volleySize(int targets, int limit);

    int getWeaponCounter() const { return m_nWeaponCounter; }

private:
    int m_nWeaponCounter = 0;
    float m_fTimeDelay = 0;
    float m_fTimeDelayWake = 0;
    int m_nAttackTargetLimitWake = 0;
    float m_fAddFury = 0;
};

// The attack of the evil form's weapons: each blow shakes the map; while
// the owner wakes every hit sends healing energy back to it.
class CRVSpriteFightMarrowgastEvilWeapon : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMarrowgastEvilWeapon)

    void setConfig(CRVSpriteConfigItem* item) override;
    void changeFightAction() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // Whether the weapon's owner wakes (the weapon itself, without one).
    bool isOwnerWaking() const;

    const std::string& getEnergy() const { return m_sEnergy; }

private:
    engine::Point m_ptShakeFight;
    engine::Point m_ptShakeWake;
    std::string m_sEnergy;
};
