#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/HeldUnit.h"
#include "src/battle/units/CRVSpriteHeroKnight.h"

#include "engine/actions/Action.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <map>

class CRVSpriteRoleKastrelEvil;

// Kastrel: the evil substitute. 0.1 s after his Wake action ends he hands
// the battle to his evil form ("KastrelEvil", far stronger, attacking back
// to back) for his keeping time, hidden, paused and undetectable himself;
// then the form hands back its HP and place and is removed a second later.
// Should the evil form die before its time, Kastrel dies where it fell.
class CRVSpriteRoleKastrel : public CRVSpriteHeroKnight {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleKastrel)

    // The hand-over's delayed call on the battle field.
    static constexpr int kWakeChangeTag = 10000;
    // Arena battles switch Kastrel's fury gain off this long after the
    // hand-back.
    static constexpr float kArenaFuryPause = 6.0f;

    ~CRVSpriteRoleKastrel() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    void interrupt() override;
    void reset() override;
    bool setWaking(bool waking) override;

    void wakeEffect();
    void wakeChange();
    void wakeEffectBack();
    void wakeChangBack();
    void recoverAwakening();
    // The evil form dies before its time: Kastrel dies at its place.
    void evilDied(lua_CRVSpriteAI* evil);
    // The evil form leaves the battle before its time without dying:
    // Kastrel comes back at its place, as he was.
    void evilLeft(lua_CRVSpriteAI* evil);

    // The evil form while it is the one made for this wake, else null.
    CRVSpriteRoleKastrelEvil* getEvil() const;
    float getKeepingTime() const { return m_fKeepingTime; }

private:
    void stopWakeChange();
    void releaseEvil();

    HeldUnit m_evil;
    float m_fKeepingTime = 0;
    engine::RefPtr<engine::Action> m_pWakeChange; // on the battle field
    bool m_bAwakeningOff = false;                 // the arena's fury pause holds
};

// The evil form: a hero whose host is the Kastrel that made it (held weakly,
// with its unit id), whose timer hands back, and whose early death ends
// Kastrel. It leaves no ghost.
class CRVSpriteRoleKastrelEvil : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleKastrelEvil)

    static constexpr int kTimerTag = 10002;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void changeAction(int actionId) override;
    void createGhost() override {}
    void onDeadFadeOutFinish() override;
    void reset() override;

    // t seconds, the hand-back effect, 1 s, timed out, the hand-back.
    void starTimer(float seconds);
    void wakeTimeOut() { m_bTimeOut = true; }
    bool isTimeOut() const { return m_bTimeOut; }

    void setKastrel(CRVSpriteRoleKastrel* kastrel);
    // The Kastrel while it is the one that made this form, else null.
    CRVSpriteRoleKastrel* getKastrel() const;

private:
    void letKastrelBack();

    engine::WeakRef<CRVSpriteRoleKastrel> m_kastrel;
    int64_t m_nKastrelID = -1;
    bool m_bTimeOut = false;
};

// Kastrel's normal attack: each further hit of the fight actions on the
// same target deals 10 % more, up to 30 %; the first fight action's thunder
// comes at its ninth frame.
class CRVSpriteFightKastrel : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightKastrel)

    static constexpr int kThunderTag = 10001;
    static constexpr int kMaxCount = 3;
    // The targets whose counts are kept at most; the lowest unit ids go first.
    static constexpr size_t kMaxTargets = 256;

    void onExit() override;
    void reset() override;
    void recover() override;
    void interrupt() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void waitForCreateThunder();
    void createThunder();
    void someRoleDead(engine::Object* unit);
    // The hits counted on the unit (0 for a unit not hit, or recycled since).
    int getHitCount(const lua_CRVSpriteAI* unit) const;

private:
    std::map<int64_t, int> m_hitCounts; // by unit id
};

// The evil form's normal attack: the last section of an attack lays four
// maladies on every listed unit; it never plays a cut-in.
class CRVSpriteFightKastrelEvil : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightKastrelEvil)

    void fightAttackList(CRVSpriteTargetList* list) override;
    void checkWakeCutIn() override {}

    void setCooldownBonus(float factor) { m_fCooldownBonus = factor; }
    float getCooldownBonus() const { return m_fCooldownBonus; }
};
