#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"

#include <memory>
#include <vector>

// Tavrikosse's normal attack: weapons thrown as the armature's bombs
// ("Boom1", "Boom2") leave its hands, two at once for the first action,
// one after the other for the second.
class CRVSpriteFightTavrikosse : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTavrikosse)

    // The fury the host gains once per attack, when "Boom2" shows.
    static constexpr float kBoomFury = 20;

    void setConfig(CRVSpriteConfigItem* item) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;
    // --- its own, after the base's last slot ---
    // The attack's targets near to far from the host.
    virtual void sortTarget();

    bool isFight1() const { return m_nFightAction == 1; }
    // A bone shows a display; a missing bone counts as shown and hidden at
    // once, so the attack never waits on it.
    bool isBoom2Show();
    bool isBoom2Hide() const;
    bool isBoom1Hide() const;
    void createFight1Weapon();
    void createFight2FirstWeapon();
    void createFight2SecondWeapon();

private:
    lua_CRVSpriteAI* throwFromShootPoint(int point);
};

// The attack of Tavrikosse's thrown weapons: where a throw lands, a blast
// and then the hit.
class CRVSpriteFightTavrikosseWeapon : public CRVSpriteFightThrow {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTavrikosseWeapon)

    void onRealFight() override;
    void onThrowFinish() override;
};

// One shield of Tavrikosse's wake: the unit it covers (by unit id), its
// plugin, the HP it has left and its age.
struct TavrikosseBuffUnit {
    ArmyUnitRef unit;
    HeroKeptPlugin plugin;
    int hp = 0;
    float age = 0;
};

// Tavrikosse's wake: shields on up to "nTargetCount" allies that take the
// hits' damage until they break or expire, and burst, hitting the area
// around their unit.
class CRVSpriteWakeTavrikosse : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeTavrikosse)

    static constexpr int kShieldBurstAction = 3;
    // The most shields one wake keeps.
    static constexpr int kShieldLimit = 64;

    ~CRVSpriteWakeTavrikosse() override;

    void onExit() override;
    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void interrupt() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    void addBuff();
    // The observer of the hits: a shielded unit's damage goes to its shield.
    void executeBuffEffect(engine::Object* record);
    // The shield at i bursts: its plugin plays the burst, the area around
    // its unit is hit, and the shield is gone.
    void ShieldBoom(size_t i);

    // The order of n shield candidates, shuffled with the battle generator
    // when more than the target count: every entry may land anywhere, each
    // order as likely.
    static void shuffleOrder(std::vector<lua_CRVSpriteAI*>& order, bool playerSide);

    size_t getShieldCount() const { return m_shields.size(); }
    // The shield's HP left on the unit, -1 without one.
    int getShieldHp(const lua_CRVSpriteAI* unit) const;
    int getTargetCount() const { return m_nTargetCount; }
    int getShieldHpSetting() const { return m_nShieldHp; }
    float getLimitTime() const { return m_fLimitTime; }

private:
    int findShield(const lua_CRVSpriteAI* unit) const;
    void dropLostShields();
    void dropAllShields();

    std::vector<std::unique_ptr<TavrikosseBuffUnit>> m_shields;
    int m_nTargetCount = 6;
    int m_nShieldHp = 3000;
    float m_fLimitTime = 10;
    bool m_bObserving = false;
};
