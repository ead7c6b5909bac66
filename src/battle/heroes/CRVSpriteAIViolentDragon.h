#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/HeldUnit.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <vector>

class CRVSpriteTargetList;

// The violent dragon, a boss: it counts the damage it takes, is stunned each
// time the total passes a further step and runs once its HP falls below a
// share of its maximum. Its attack plays one of three skills by weight
// (smashing, spitfire, pick-fly), each hitting a fixed area ahead of it;
// its brain reacts to the stun and run flags, sleeps while no enemy is
// near and attacks once its attack has cooled down.
class CRVSpriteAIViolentDragon : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteAIViolentDragon)

    static constexpr int kActionStandby = 2;
    static constexpr int kActionDeath = 3;
    static constexpr int kActionJump = 16;
    static constexpr int kActionStun = 22;
    static constexpr int kActionSleep = 48;

    CRVSpriteAIViolentDragon() = default;
    ~CRVSpriteAIViolentDragon() override = default;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void recover() override;
    void reset() override;
    void onExit() override;
    bool acceptFight(CRVSpriteFightParam* param) override;
    void onInitModule() override;

    // --- the brain's leaves ---
    bool isTimeToStun() const { return m_bTimeToStun; }
    void setIsTimeToStun(bool on) { m_bTimeToStun = on; }
    bool isTimeToRun() const { return m_bTimeToRun; }
    void setIsTimeToRun(bool on) { m_bTimeToRun = on; }
    bool isRunActionFinish() const { return m_bRunActionFinish; }
    void setRunActionFinish(bool on) { m_bRunActionFinish = on; }
    // Whether the attack's eye finds a target.
    bool hasEnemyNearby();
    void runComGauge() {}
    // Every army of the battle waits (or goes on).
    void setAllWaiting(bool wait);
    // A hop of three tiles to the right in 1.4 s (hops add up).
    void moveWhenRun();
    bool isRunMoving() { return getActionByTag(kRunMoveTag) != nullptr; }
    // The battle zooms out to 0.75 in a second (true) or back to 1, where
    // the camera follows the army again.
    void setBattleAerial(bool aerial);
    void setGameFinish();
    // The run zooms the battle out and makes every army wait until its
    // last hop; a dragon that leaves the battle before (given back or
    // trashed, not dying) lets the battle go on at its normal scale.
    void holdBattleForRun();
    void releaseBattleFromRun();
    // The death keeps the armies waiting: the run no longer holds them.
    void letDeathHoldTheBattle() { m_bRunHoldsBattle = false; }
    bool runHoldsBattle() const { return m_bRunHoldsBattle; }

    int getStunStep() const { return m_nStunStep; }
    int getRunPercent() const { return m_nRunPercent; }
    int getStunCount() const { return m_nStunCount; }
    int getDamageTaken() const { return m_nDamageTaken; }
    bool hasRan() const { return m_bRan; }

    static constexpr float kRecoverScale = 5.25f;
    static constexpr int kRunMoveTag = 0x7601;
    static constexpr int kGlowTag = 0x7602;

private:
    void glow();
    void clearCounters();

    bool m_bTimeToStun = false;
    bool m_bTimeToRun = false;
    int m_nStunStep = 1000; // damage per stun step
    int m_nRunPercent = 50; // HP percentage below which the dragon runs
    int m_nStunCount = 0;   // stun steps passed
    int m_nDamageTaken = 0; // real damage since the dragon came back
    bool m_bRunActionFinish = false;
    bool m_bRan = false;
    bool m_bRunHoldsBattle = false;
};

// The violent dragon's attack: one of three skills by weight, each with its
// own cooldown factor and hit delay; the attack never waits for a target.
class CRVSpriteFightViolentDragon : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightViolentDragon)

    static constexpr int kSmashing = 44;      // Fight_01
    static constexpr int kSpitfireStart = 45; // Fight_02
    static constexpr int kSpitfire = 46;      // Fight_03
    static constexpr int kPickFly = 47;       // Fight_04

    CRVSpriteFightViolentDragon() = default;
    ~CRVSpriteFightViolentDragon() override;

    void draw() override {}
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onExit() override;
    void onRealFight() override;
    void changeSpriteAction(int action) override;
    BehaviorTree::BehaviorTreeNode* initCheckTargetBTNode() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    bool isPlayFight3() const { return m_nCurrentSkill == kSpitfire; }
    void setCurrentSkill(int action) { m_nCurrentSkill = action; }
    int getCurrentSkill() const { return m_nCurrentSkill; }
    // The skill's cooldown factor and hit delay replace the module's.
    void setTimeAboutFight(int action);
    void restoreTimeAboutFight();
    void executeSkillsSmashing();
    void executeSkillsSpitfire();
    void executeSkillsPickFly();
    // Lets go of every unit the smashing hit held.
    void cleanSmashingVector();

    float getCooldownFactor() const { return m_fCooldownBonus; }
    size_t getSmashedCount() const { return m_smashed.size(); }

private:
    // The area (centre offset and half-extents in tiles) as a pooled list,
    // through the host's eye filter; null without a map or a host.
    CRVSpriteTargetList* queryArea(float dx, float dy, float halfW, float halfH);
    // The host's plain hit on the unit.
    void hitOnce(lua_CRVSpriteAI* target);

    int m_nCurrentSkill = -1;
    float m_fSavedCooldown = 1.0f;
    float m_fSavedAttackTime = 0;
    float m_fFight01CD = 0;
    float m_fFight01AttackTime = 0;
    float m_fFight03CD = 0;
    float m_fFight03AttackTime = 0;
    float m_fFight04CD = 0;
    float m_fFight04AttackTime = 0;
    int m_nFight01Probability = 1;
    int m_nFight03Probability = 1;
    int m_nBurnProbability = 30; // percent
    int m_nFight04Probability = 1;
    // The units of one smashing hit, held for its length only.
    std::vector<HeldUnit> m_smashed;
};

// The violent dragon's brain: death first; while it lives a stun, the run,
// sleep without an enemy near, the attack, or standing by, in this order.
class CRVSpriteBrainViolentDragon : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainViolentDragon)

    void initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initBrainDead() override;
    BehaviorTree::BehaviorTreeNode* initBrainAttack() override;
    BehaviorTree::BehaviorTreeNode* initBrainIdle() override;
    BehaviorTree::BehaviorTreeNode* initBrainSleep();
    BehaviorTree::BehaviorTreeNode* initBrainStun();
    BehaviorTree::BehaviorTreeNode* initBrainRun();

    // The unit as a violent dragon; the tree does not run for another unit.
    void* getAgent() const override;
};
