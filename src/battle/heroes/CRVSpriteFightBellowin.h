#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightThreeStage.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <cstdint>
#include <vector>

// Bellowin's normal attack: an effect on the host a set time into the
// attack, and with every hit fury for every ally on screen and some more
// for Bellowin.
class CRVSpriteFightBellowin : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBellowin)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;

    // The effect time (fight action 1, or any other) has passed since the
    // attack started, in the host's animation time.
    bool isAddEffectTime(float& start, float& accumulated, float& threshold);
    void addFightEffect();
    float getEffectTime() const;

    int getAllAwakening() const { return m_nAllAwakening; }
    int getSelfAwakening() const { return m_nSelfAwakening; }

private:
    int m_nAllAwakening = 0;
    int m_nSelfAwakening = 0;
    float m_fAddFightEffectTime = 0;
    float m_fAddFight2EffectTime = 0;
};

// The attack of Bellowin's thrown weapons: their hits give the targets no
// fury.
class CRVSpriteFightBellowinWeapon : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBellowinWeapon)

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

// Bellowin's wake: fury for the allied heroes on screen, whose fury cannot
// fall meanwhile, and a guard in front of Bellowin that draws the enemies
// and takes its allies' damage, for the host's henshin time or until it
// dies; the host keeps its fury state a while longer.
class CRVSpriteFightBellowinWake : public CRVSpriteFightThreeStage {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBellowinWake)

    // The tag of the wake's sequence on the host.
    static constexpr int kWakeTag = 1005;
    // How far ahead of the host the guard stands, in pixels.
    static constexpr float kGuardDistance = 200;
    static constexpr const char* kGuardItem = "Bellowin_WeaponWake";

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onDeadBegin() override;
    void onRealFight() override;
    void notifyWeaponFightFinish() override;

    // The guard's HP: the host's attack range drawn once, scaled by the
    // host's skill rate.
    void setWeaponHP(lua_CRVSpriteAI* guard);
    void killWeapon();
    void restoreWakeFlag();

    // The guard while it is the one made and alive, else null.
    lua_CRVSpriteAI* getGuard() const;
    size_t getFlaggedHeroCount() const { return m_flaggedHeroes.size(); }
    float getAfterWakeHenshinContinue() const { return m_fAfterWakeHenshinContinue; }
    int getAddAwakening() const { return m_nAddAwakening; }

private:
    lua_CRVSpriteAI* createGuard();
    void setHostHenshin(bool on);
    // Waits the keep time, then clears the host's henshin flag (tag 1005).
    void runHenshinEnd();
    void forgetGuard();

    float m_fAfterWakeHenshinContinue = 0;
    int m_nAddAwakening = 0;
    ArmyUnitRef m_guard;
    std::vector<ArmyUnitRef> m_flaggedHeroes;
};

// Bellowin's guard: taunts (the highest hatred) and takes the damage of
// every hit on its side's units while it stands; its death tells its host.
class CRVSpriteRoleBellowinWakeWeapon : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleBellowinWakeWeapon)

    CRVSpriteRoleBellowinWakeWeapon() = default;
    ~CRVSpriteRoleBellowinWakeWeapon() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onEnter() override;
    void onExit() override;
    void changeAction(int actionId) override;
    // The hero that made it, while that hero is still the unit it was.
    lua_CRVSpriteAI* getHost() const override;
    void setHost(lua_CRVSpriteAI* host) override;

    void setShareBuddyDamage(bool on);
    bool isSharingBuddyDamage();
    // The observer of the hits.
    void shareBuddyDamage(engine::Object* record);

private:
    engine::WeakRef<lua_CRVSpriteAI> m_host;
    int64_t m_lHostID = 0;
};

// The guard's brain: it is born and stands until it dies; it never moves
// or attacks.
class CRVSpriteBrainBellowinWakeWeapon : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainBellowinWakeWeapon)

    void initBehaviorTree() override;
};
