#pragma once

#include "src/battle/skills/CRVSpriteFightCatch.h"
#include "src/battle/skills/HeldUnit.h"

#include <cstdint>
#include <vector>

// The lunge that launches its target: the first section halts a small
// living target, stands it upright on its ground line and hastens it; then
// target and attacker rise together, fall back, the target is knocked a
// little further and freed, and the attacker returns to where its lunge
// began. Every victim is freed again, however the attack ends: at the end
// of its flight, or when the attacker is interrupted, reset, leaves the
// battle or dies. Victims are held retained with their unit id, so a
// victim that went back to the pool is never touched.
class CRVSpriteFightKnockedToAir : public CRVSpriteFightCatch {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightKnockedToAir)

    static constexpr int kKnockTag = 1000005;
    // At most this many victims of one attacker are in the air at once.
    static constexpr std::size_t kVictimLimit = 32;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onDeadBegin() override;
    void onRealFight() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // Halts a small living target for a launch (stood upright on its ground
    // line), launches it and hastens it by "fAddSpeedRate".
    void haltTargetForKnock(lua_CRVSpriteAI* target);
    // Only the halt: a small living target (HP at least 1, "NpcSize" at
    // most 1) that accepts Halt is stood upright on its ground line and held
    // as a victim, to be freed however the attack ends; false when refused.
    bool haltForKnock(lua_CRVSpriteAI* target);
    // A held victim runs faster by rate until it is freed, which takes back
    // exactly what was added.
    void hasteVictim(lua_CRVSpriteAI* target, float rate);
    void scheduleKnocked(lua_CRVSpriteAI* unit, bool isTarget);
    void knockedUp(lua_CRVSpriteAI* unit, bool isTarget);
    void knockedEnd(lua_CRVSpriteAI* unit, bool isTarget);
    // A victim's halt ends and it loses its haste (when alive).
    void freeTarget(lua_CRVSpriteAI* unit);
    void setLockTarget(lua_CRVSpriteAI* unit);
    // The victims fall where they are and are freed.
    void freeLockTarget();

    // The locked target while it is the unit it was, else null.
    lua_CRVSpriteAI* getLockTarget() const;
    std::size_t getVictimCount() const { return m_victims.size(); }
    float getAddSpeedRate() const { return m_fAddSpeedRate; }

protected:
    // The lunge eases out at "fCatchActionRate".
    engine::FiniteTimeAction* catchMove(const engine::Point& point, float duration) override;

private:
    struct Victim {
        HeldUnit held;
        float haste = 0; // added to its action-rate factor
    };

    float knockFrames(float frames) const;
    void dropVictim(const HeldUnit& victim);
    // The attacker's own flight, cut short, ends on its feet.
    void landAttacker();

    float m_fKnockedStartFrame = 0;
    float m_fKnockedHeight = 0;
    float m_fKnockedRotate = 0;
    float m_fUpFrame = 0;
    float m_fUpActionRate = 0;
    float m_fDownFrame = 0;
    float m_fDownActionRate = 0;
    float m_fCatchActionRate = 1;
    float m_fAddSpeedRate = 0.45f;
    float m_fBackFrame = 0;
    float m_fBackStartFrame = 0;
    HeldUnit m_lock;
    // The victims halted (and hastened) and not yet freed.
    std::vector<Victim> m_victims;
    // The attacker is in the air by its own flight, which began at this
    // height.
    bool m_bAttackerFlying = false;
    float m_fAttackerGround = 0;
};
