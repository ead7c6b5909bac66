#pragma once

#include "engine/base/Object.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteTargetList.h"

#include <cstdint>
#include <string>
#include <vector>

class CRVSpriteFightParam;
struct QueryFactor;
class lua_CRVSpriteAI;
class lua_CRVSpriteRole;
struct structArmKitMaterial;

// The attack module of a battle unit: reads the attack configuration,
// finds targets through the host's eye, chooses the attack action, deals
// the hit sections to their targets through hit records, and after each
// hit adds the on-hit plugins, plays the hit sound and effect and runs the
// attack cut-in. The timing of an attack is the behaviour tree of
// CRVSpriteFightAI, which every concrete attack derives from.
class CRVSpriteFight : public CRVSpriteFightModule {
public:
    CRVSpriteFight();
    ~CRVSpriteFight() override;

    // --- the module's slots ---
    void init(Lua_ArmSprite* host) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void stop() override;
    void recover() override;
    void setTargetNull() override;
    void setDirection(int direction) override;
    void onExit() override;

    // --- what the unit asks ---
    bool isFighting() const override { return m_bFighting; }
    bool isPlayingFightingAction() const override { return m_bPlayingFightAction; }
    bool isCooldown() override;
    int getFightAction() const override { return m_nFightAction; }
    bool executeFight() override { return false; }
    void enableBehaviorTree(bool) override {}

    // --- virtual, in slot order ---
    void interrupt() override {}
    void onDeadBegin() override {}
    virtual void checkPreTargetFromEye();
    virtual void checkRealTargetFromEye();
    virtual void checkTargetForRealFight();
    virtual bool isDetectionPreTarget();
    bool storePreTargetFromEye() override;
    virtual void onRealFight();
    virtual void fightAttackHostKen();
    virtual void fightAttackTargetArea();
    virtual void fightAttackHostArea();
    virtual void fightAttackScreenArea();
    virtual void fightAttackAllScreen();
    virtual lua_CRVSpriteAI* fightAttackThrownWeapon();
    virtual const QueryFactor* getQueryFactor();
    virtual void fightAttackArea(lua_CRVSpriteAI* unit, const engine::Point& lb, const engine::Point& rt);
    virtual void fightAttackArea(const engine::Point& centre, const engine::Point& lb,
                                 const engine::Point& rt);
    virtual void fightAttackList(CRVSpriteTargetList* list);
    virtual void checkFightAction();
    virtual void changeFightAction();
    void endFightActionNotify(int action) override;
    virtual void changeSpriteAction(int action);
    void notifyWeaponFightFinish() override {}
    virtual int getAttackSerialNum();
    virtual bool ignoreTarget(lua_CRVSpriteAI*& unit, bool flag);
    virtual int getAttackSectionForAcross();
    virtual void fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);
    virtual void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);
    virtual engine::Point getWeaponShootPosition();
    virtual engine::Point checkNewTargetPos(lua_CRVSpriteAI* unit);
    virtual lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                          const std::string& name);
    virtual void checkFightTime();
    virtual void checkWeapon();
    virtual void checkDamageBonus();
    virtual bool delayBySpeedForSection(float& start, float& accumulated, float& threshold);
    virtual void closeWake();
    virtual void checkWakeCutIn();
    virtual void checkAttackCutIn(lua_CRVSpriteAI* target);
    virtual void attackTargetDefault(lua_CRVSpriteAI* target);
    virtual void playFightSound();

    // --- used by the attack tree and the variants ---
    void setFighting(bool fighting) { m_bFighting = fighting; }
    void setPlayingFightingAction(bool playing) { m_bPlayingFightAction = playing; }
    void setRealFighting(bool fighting) { m_bRealFighting = fighting; }
    bool isRealFighting() const { return m_bRealFighting; }
    void recodeFightTime() { m_fLastFightTime = m_fClock; }
    void recodeFightTime(float time) { m_fLastFightTime = time; }
    bool isRealFightTime() const { return m_fClock - m_fLastFightTime > m_fAttackFrameTime; }
    // The first hit: the attack frame played at the host's animation rate.
    bool isRealFightTime(float& start, float& accumulated, float& threshold);
    // Rate-scaled waiting: true once the host's animation has played more
    // than threshold seconds since the first call.
    bool DelayBySpeed(float& start, float& accumulated, float& threshold);
    // Counts a section down; true while another one is left.
    bool isWithinAttackSectionLimit();
    void checkCritical();
    void attackNotify(lua_CRVSpriteAI* target, float damage);
    void setPreTarget(CRVSpriteTargetList* list);
    void freePreTarget() { setPreTarget(nullptr); }
    void preTargetToMainTarget();
    void cleanHasBeenAttack();
    std::string getBlockName(const std::string& key);
    float getDirectionPhasor() const;
    // The box of an area attack around a centre, in map pixels (lower-left
    // first).
    void getAttackAreaByExpand(const engine::Point& centre, const engine::Point& lb, const engine::Point& rt,
                               engine::Point& lower, engine::Point& upper) const;
    bool isWaking() const;
    bool isCritical() const;
    bool isLastWakeAttack() const;
    bool isEnableOtherActions(lua_CRVSpriteAI* unit) const;
    void checkWeaponEquip(const std::string& key);
    // One of the host's fight abilities as a pooled plugin whose skill
    // injury rate is the ability's value, or null: with odds above 0 a
    // roll against them first, then one roll shared out among the
    // abilities (by each plugin's probability when odds is below 1,
    // evenly otherwise); a plugin not chosen goes back to the pool.
    Lua_ArmSprite* getAttackDelegate(int odds);

    // --- state ---
    lua_CRVSpriteAI* host() const { return getUnit(); }
    // The host as a fighting role, or null.
    lua_CRVSpriteRole* getHostRole() const { return m_pHostRole; }
    int getAttackType() const { return m_nAttackType; }
    int getTargetLimit() const { return m_nTargetLimit; }
    int getSectionCount() const { return m_nSectionCount; }
    int getSectionsLeft() const { return m_nSectionsLeft; }
    float getSectionInterval() const { return m_fSectionInterval; }
    bool getSectionReorientation() const { return m_bSectionReorientation; }
    const std::string& getWeaponName() const { return m_sWeaponName; }
    float getDamageBonus() const { return m_fDamageBonus; }
    float getAttackFrameTime() const { return m_fAttackFrameTime; }
    float getLastFightTime() const { return m_fLastFightTime; }
    const engine::Point& getExpandLB() const { return m_expandLB; }
    const engine::Point& getExpandRT() const { return m_expandRT; }
    CRVSpriteTargetList* getPreTarget() const { return m_pPreTarget; }
    int getHitCounter() const { return m_nHitCounter; }
    bool getCritical() const { return m_bCritical; }
    int getAttackCount() const { return m_nAttackCount; }
    const structArmKitMaterial* getHitEntry() const { return m_pHitEntry; }
    // The action name of the current attack.
    std::string getFightActionName() const;

protected:
    // The key read at the host's level, respectively at level 1.
    int levelOfHost() const;
    void hitUnits(CRVSpriteTargetList* list);

    struct HitEntry {
        engine::RefPtr<lua_CRVSpriteAI> unit;
        int64_t unitId = 0;
        int hitsLeft = 0;
    };

    bool m_bFighting = false;
    bool m_bPlayingFightAction = false;
    bool m_bRealFighting = false;
    int m_nAttackType = 1;
    engine::Point m_expandLB;
    engine::Point m_expandRT;
    int m_nTargetLimit = 1;
    int m_nSectionCount = 1;
    float m_fSectionInterval = 0;
    bool m_bSectionReorientation = false;
    std::string m_sWeaponName;
    int m_nFightAction = -1;
    float m_fDamageBonus = 1.0f;
    float m_fCooldownBonus = 1.0f;
    float m_fAttackFrameTime = 0;
    float m_fLastFightTime;
    CRVSpriteTargetList* m_pPreTarget = nullptr; // retained
    std::vector<HitEntry> m_hitSet;              // in the order the units were hit
    int m_nSortMode = 1;
    int m_nPriorityLocation = -1;
    bool m_bPriorityHero = false;
    bool m_bStopping = false;
    bool m_bAlwaysDetection = false;
    int m_nSectionsLeft = 0;
    int m_nHitCounter = 0;
    bool m_bCritical = false;
    const structArmKitMaterial* m_pHitEntry = nullptr;
    int m_nAttackCount = 0;
    lua_CRVSpriteRole* m_pHostRole = nullptr; // the host, not retained
};
