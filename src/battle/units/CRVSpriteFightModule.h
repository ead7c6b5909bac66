#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/units/CRVSpriteModule.h"

// What a battle unit, its role and its brain ask of the unit's attack
// module ("sFight"). The attacks themselves live above the units; a unit
// whose item names no attack class gets the plain behaviour-tree attack
// through the dynamic class factory under kDefaultClass.
class CRVSpriteFightModule : public CRVSpriteModule {
public:
    static constexpr const char* kDefaultClass = "CRVSpriteFightAI";

    // The unit's interrupt and the start of its death.
    virtual void interrupt() = 0;
    virtual void onDeadBegin() = 0;
    // An attack is in progress.
    virtual bool isFighting() const = 0;
    // The attack animation is playing.
    virtual bool isPlayingFightingAction() const = 0;
    // The host's attack interval has passed since the last attack.
    virtual bool isCooldown() = 0;
    virtual void notifyWeaponFightFinish() = 0;
    // Starts an attack with one tick of its timing; true while it runs on.
    virtual bool executeFight() = 0;
    // Lets the running attack tick every frame, or stops the ticks.
    virtual void enableBehaviorTree(bool enable) = 0;
    // The host's attack animation (action id) has ended.
    virtual void endFightActionNotify(int action) = 0;
    // The action id of the current attack, -1 none.
    virtual int getFightAction() const = 0;
    // Looks for targets through the host's eye; true when an attack may
    // start.
    virtual bool storePreTargetFromEye() = 0;

    // Where the first target of the last search stood.
    const engine::Point& getNewTargetPos() const { return m_newTargetPos; }
    void setNewTargetPos(const engine::Point& position) { m_newTargetPos = position; }
    // Where the last weapon sprite was spawned.
    const engine::Point& getWeaponPosition() const { return m_weaponPosition; }
    void setWeaponPosition(const engine::Point& position) { m_weaponPosition = position; }

protected:
    engine::Point m_newTargetPos;
    engine::Point m_weaponPosition;
};
