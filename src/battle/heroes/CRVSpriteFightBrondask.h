#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/HeldUnit.h"

// Brondask's attack: with Fight he charges out by his attack range, waits
// and comes back while the blow lands.
class CRVSpriteFightBrondask : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBrondask)

    // The tag of the charge on the host.
    static constexpr int kChargeTag = 3001;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void fightAttackHostKen() override;

    // --- own ---
    void charge();

private:
    float m_fChargeFrame = 0;
    float m_fCacheFrame = 0;
    float m_fBackFrame = 0;
};

// Brondask's wake: he jumps back, locks a sight on one target, fires
// salvoes of missiles from his shoot points in combo loops while a gun
// fires at the locked target on its own clock, and ends with a large last
// salvo partly dropped from the top of the screen. The wake's action plays
// on until both its animation and the jump are over.
class CRVSpriteFightBrondaskWake : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBrondaskWake)

    static constexpr int kJumpTag = 3002;
    static constexpr int kFallTag = 3003;
    // The sight ends at this many destroyed missiles.
    static constexpr int kSightMissiles = 16;

    void update(float dt) override;
    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void checkRealTargetFromEye() override;
    lua_CRVSpriteAI* fightAttackThrownWeapon() override;
    void changeFightAction() override;
    void endFightActionNotify(int action) override;
    void checkDamageBonus() override;

    // --- own ---
    void instantMove();
    void sight();
    void sightAgain();
    void removeSight();
    void stopSight();
    void chargeDown();
    void endJumping();
    void gunAttack();
    // The observer of "Notification_Weapon_Death".
    void missileDestroy(engine::Object* weapon);
    void adjustWeaponPos(lua_CRVSpriteAI* weapon, const engine::Point& aim, int index);
    engine::Point getTurnPoint(engine::Node* node, const engine::Point& point);
    void releaseMembers();

    lua_CRVSpriteAI* getLockedTarget() const { return m_lockTarget.get(); }
    Lua_ArmSprite* getSightEffect1() const { return m_sightEffect1.get(); }
    Lua_ArmSprite* getSightEffect2() const { return m_sightEffect2.get(); }
    const engine::Point& getJumpStart() const { return m_ptJumpStart; }
    int getDestroyedMissiles() const { return m_nDestroyed; }
    float getLastBonus() const { return m_fLastBonus; }
    float getGunBonus() const { return m_fGunBonus; }
    float getComboBonus() const { return m_fComboBonus; }
    int getGunShotsLeft() const { return m_nGunShotsLeft; }
    bool isSightOn() const { return m_bSightOn; }
    bool isJumping() const { return m_bJumping; }
    bool isStatusGiven() const { return m_bStatusGiven; }

private:
    // The locked target while it lives, else null.
    lua_CRVSpriteAI* livingTarget() const;
    // A jump cut short: the host comes down where it jumped from and out of
    // the air.
    void landNow();
    void observeMissiles(bool on);

    engine::Point m_ptJumpStart;
    HeldUnit m_lockTarget;
    HeroKeptPlugin m_sightEffect2;
    HeroKeptPlugin m_sightEffect1;
    int m_nDestroyed = 0;
    float m_fLastBonus = 0;
    int m_nLastComboNum = 0;
    float m_fGunBonus = 0;
    float m_fGunTime = 0;
    float m_fGunTimeLoop = 0;
    int m_nGunShotsLeft = 0;
    float m_fGunClock = 0;
    bool m_bFirstGunFired = false;
    bool m_bStatusGiven = false;
    float m_fFallTime = 0;
    bool m_bSightOn = false;
    bool m_bJumping = false;
    bool m_bActionEnded = false;
    // Configuration read once.
    float m_fJumpFrame = 0;
    float m_fHangFrame = 0;
    float m_fDownFrame = 0;
    float m_fLastShare = 0;
    int m_nGunComboNum = 0;
    float m_fGunShare = 0;
    float m_fMissileAngle = 0;
    // The damage bonus of one combo salvo.
    float m_fComboBonus = 0;
};
