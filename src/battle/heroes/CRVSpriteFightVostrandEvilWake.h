#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/HeldUnit.h"

#include <cstdint>

// The wake of Vostrand's evil form: the hero charges at the nearest enemy
// on screen, hits it, spins it high into the air, drops it back where it
// stood and returns to where the charge began. Whatever ends the wake
// early (an interrupt, the host's death, the host going back to the pool)
// puts the victim back on the ground as it was and the host on its feet.
class CRVSpriteFightVostrandEvilWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightVostrandEvilWake)

    // The charge and the way back, on the host; the knock, on the victim.
    static constexpr int kChargeTag = 1000010;
    static constexpr int kKnockTag = 1000011;
    // The victim's z-order while it flies.
    static constexpr int kKnockZOrder = 2200;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onDeadBegin() override;
    void onRealFight() override;
    void fightAttackList(CRVSpriteTargetList* list) override;
    void changeFightAction() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- own ---
    void charge();
    void scheduleKnocked(lua_CRVSpriteAI* unit, bool knock);
    void knockedUp(lua_CRVSpriteAI* unit, bool knock);
    void knockedEnd(lua_CRVSpriteAI* unit, bool knock);
    void moveBack();

    lua_CRVSpriteAI* getVictim() const { return m_victim.get(); }
    const engine::Point& getChargeStart() const { return m_chargeStart; }
    float getKnockDelay() const { return m_fKnockDelay; }
    float getKnockHeight() const { return m_fKnockHeight; }

private:
    // Seconds at the host's animation rate (as they are without a rate).
    float byHostRate(float seconds) const;
    // The host while it is the unit that charged, else null.
    lua_CRVSpriteAI* chargedHost() const;
    // Ends a charge or knock that is under way: the victim is back on the
    // ground as it was before, unhalted; the host stops and stands.
    void endEarly();
    // The victim in the air lands where it stood, as it was.
    void restoreVictim();

    float m_fKnockDelay = 0;
    float m_fKnockHeight = 0;
    engine::Point m_chargeStart;
    engine::Point m_victimPosition;
    HeldUnit m_victim;
    // The victim while its knock is scheduled or under way.
    HeldUnit m_knocked;
    int m_nVictimZOrder = 0;
    // The knock has begun: the victim's z-order and position are saved.
    bool m_bFlying = false;
    // The host charged and has not come back; its unit id then (a host that
    // went back to the pool since is not moved).
    bool m_bCharged = false;
    int64_t m_nHostId = 0;
    // The host is in the air by this wake.
    bool m_bHostInAir = false;
};
