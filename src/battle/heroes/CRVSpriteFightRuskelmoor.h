#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/HeldUnit.h"

// Ruskelmoor's attack. "Fight" drops its weapon on a target drawn at
// random; "Fight2" teleports the hero onto a target drawn at random, strikes
// around that spot seven times under a lingering effect and teleports back.
class CRVSpriteFightRuskelmoor : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightRuskelmoor)

    // The tags of the strikes and of the teleport, on the host.
    static constexpr int kStrikeTag = 10000;
    static constexpr int kTeleportTag = 10001;
    static constexpr int kFight = 1;
    static constexpr int kFight2 = 24;

    ~CRVSpriteFightRuskelmoor() override;

    void onExit() override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void endFightActionNotify(int action) override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;

    // --- own ---
    void fight2Move();
    void fight2Moveback();
    void fight2attack();
    void createWea2Eff();
    void releaseMembers();

    lua_CRVSpriteAI* getWeapon() const { return m_weapon.get(); }
    Lua_ArmSprite* getEffect() const { return m_effect.get(); }
    const engine::Point& getEffectPoint() const { return m_effectPoint; }
    const engine::Point& getSavedPosition() const { return m_savedPosition; }

private:
    void runStrikes();
    void runTeleport();

    HeldUnit m_weapon;
    HeroKeptPlugin m_effect;
    engine::Point m_effectPoint;
    engine::Point m_savedPosition;
    // Between the teleport and the way back.
    bool m_bAway = false;
};
