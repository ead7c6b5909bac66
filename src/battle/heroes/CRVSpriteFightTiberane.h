#pragma once

#include "src/battle/skills/CRVSpriteFightDoubleBarrel.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"

// Tiberane's attack: the double-barrelled gun, and, while waking, a force
// field dropped amid the enemies on screen.
class CRVSpriteFightTiberane : public CRVSpriteFightDoubleBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTiberane)

    // How far ahead the field falls without an enemy on screen, in tiles.
    static constexpr float kEmptyFieldDistance = 4;

    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;

    // At the mean position of the enemies on screen, at the host's height,
    // one z-order above the host.
    void adjustWakeWeapon(lua_CRVSpriteAI* weapon);
};

// The force field's attack: it stands, keeps the field up for
// "fAttackTimer" seconds giving the units in it its plugins ten times in
// that time, then hits once and the field goes down.
class CRVSpriteFightTiberaneWeaponWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTiberaneWeaponWake)

    void onEnter() override;
    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    void standby();
    // A field going up has its ten passes before it.
    void setInForceField(bool on);
    bool isInForceField() const { return m_bInForceField; }
    float getFieldTime() const { return m_fFieldTime; }
    // One plugin pass over the units in the field (the scheduled step).
    void forceField(float dt);

private:
    bool m_bInForceField = false;
    float m_fFieldTime = 0;
    // The scheduler catches up on every interval a frame held: a field
    // shorter than a frame would pass thousands of times in it.
    int m_nPassesLeft = 0;
};
