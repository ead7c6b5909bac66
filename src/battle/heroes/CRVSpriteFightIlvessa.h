#pragma once

#include "engine/base/Object.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightKnockedToAir.h"
#include "src/battle/skills/HeldUnit.h"

// Ilvessa's attack: it fans thrown weapons over its target slots, two a
// slot for "Fight" (mirrored, at angles that grow with the slot's distance
// from the middle) and one a slot for "Fight2". A slot without a target of
// its own throws at an earlier slot's unit and point. The attack ends once
// both its action and the first throw of its last slot are over.
class CRVSpriteFightIlvessa : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightIlvessa)

    // Where one weapon of a slot goes: the slot's unit (held by its id; none
    // when it went back to the pool) and point in map space.
    class PosInfo : public engine::Object {
    public:
        static PosInfo* create(lua_CRVSpriteAI* unit, const engine::Point& point, int slot, int weapon);
        lua_CRVSpriteAI* getUnit() const { return m_unit.get(); }
        const engine::Point& getPoint() const { return m_point; }
        int getSlot() const { return m_nSlot; }
        int getWeapon() const { return m_nWeapon; }

    private:
        HeldUnit m_unit;
        engine::Point m_point;
        int m_nSlot = 0;
        int m_nWeapon = 0;
    };
    using ThrownCallback = void (CRVSpriteFightIlvessa::*)(PosInfo* info);

    // The throwing sequence, on the module.
    static constexpr int kThrowTag = 3000;
    static constexpr int kFight = 1;
    static constexpr int kFight2 = 24;
    // Slots are at most this many.
    static constexpr int kSlotLimit = 32;

    void reset() override;
    void onRealFight() override;
    void checkFightAction() override;
    void endFightActionNotify(int action) override;

    // --- own ---
    void thrownWeapon(PosInfo* info);
    void thrownWeaponFight_1(PosInfo* info);
    void thrownWeaponFight_2(PosInfo* info);
    void setWeaponSerialNum(lua_CRVSpriteAI* unit, int n);

    bool isThrowing() const { return m_bThrowing; }
    bool isActionEnded() const { return m_bActionEnded; }
    ThrownCallback getThrownCallback() const { return m_thrown; }
    int getWeaponsPerSlot() const { return m_nWeaponsPerSlot; }
    // The target limit, or, for a limit below 1 (all), as many slots as the
    // attack has targets (at least one); at most kSlotLimit.
    int getSlotCount() const { return m_nSlotCount; }

private:
    bool m_bThrowing = false;
    bool m_bActionEnded = false;
    ThrownCallback m_thrown = nullptr;
    int m_nWeaponsPerSlot = 0;
    int m_nSlotCount = 0;
};

// Ilvessa's wake: the knock-up dash that stops at the first unit in its way
// (within 0.4 tiles in front), halts that unit at once and knocks it, or
// else the units in the rectangle of the bone "Area", into the air; each
// first-section hit gives the hero "fAddFury".
class CRVSpriteFightIlvessaWake : public CRVSpriteFightKnockedToAir {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightIlvessaWake)

    // In front of the dashing hero, in tiles.
    static constexpr float kCushion = 0.4f;
    // How much faster a knocked victim runs while it flies.
    static constexpr float kVictimHaste = 0.5f;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void updatePosition() override;
    void interrupt() override;
    void checkRealTargetFromEye() override;
    void onRealFight() override;
    void checkFightAction() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    engine::Point getCatchDestn(lua_CRVSpriteAI* target) override;

    // --- own ---
    void setPreHaltTarget(lua_CRVSpriteAI* unit);

    lua_CRVSpriteAI* getPreHaltTarget() const { return m_preHalt.get(); }
    bool isCushionChecking() const { return m_bCushion; }

private:
    engine::Point m_preImpactRT;
    HeldUnit m_preHalt;
    bool m_bCushion = false;
};
