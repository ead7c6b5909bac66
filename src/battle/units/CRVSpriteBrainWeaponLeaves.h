/*
 * Ties the generic tree builders to the weapon class and wraps its methods as plain functions for
 * conditions and calls. The weapon brains choose from these while building their trees; the
 * functions run later on the weapon that getAgent answers. Nothing here keeps state.
 */
#pragma once

#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteWeapon.h"

// The leaves of the weapon brains, on the weapon unit.
namespace CRVSpriteBrainWeaponLeaves {

using namespace CRVSpriteBrainNodes;
using Unit = CRVSpriteWeapon;

// Used both for starting an action and for comparing with currentAction.
constexpr int kActionWalk = 0;
constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;
constexpr int kActionDisappear = 32;

// These wrappers fix the agent class, so the trees need not name it at each leaf.
inline Node* is(bool (*getter)(Unit*), bool expected) {
    return CRVSpriteBrainNodes::is<Unit>(getter, expected);
}
inline Node* waitFor(bool (*getter)(Unit*), bool expected) {
    return CRVSpriteBrainNodes::waitFor<Unit>(getter, expected);
}
inline Node* intIs(int (*getter)(Unit*), int kind, int value) {
    return CRVSpriteBrainNodes::intIs<Unit>(getter, kind, value);
}
inline Node* call(void (*function)(Unit*)) {
    return CRVSpriteBrainNodes::call<Unit>(function);
}
inline Node* action(int id) {
    return CRVSpriteBrainNodes::action<Unit>(id);
}

inline bool isDead(Unit* unit) {
    return unit->isDead();
}
inline bool hasBorn(Unit* unit) {
    return unit->getHasBorn();
}
// True once the cool-down has elapsed, so an attack sequence tests for true.
inline bool fightCooldown(Unit* unit) {
    return unit->isFightCooldown();
}
// Answers whether an attack was started, which decides if the rest of the attack sequence runs.
inline bool fight(Unit* unit) {
    return unit->fight();
}
inline bool playingFight(Unit* unit) {
    return unit->isPlayingFightingAction();
}
inline bool fighting(Unit* unit) {
    return unit->isFighting();
}
inline bool outOfScreen(Unit* unit) {
    return unit->isOutOfScreen();
}
inline bool outOfDistance(Unit* unit) {
    return unit->isOutOfDistance();
}
inline bool visible(Unit* unit) {
    return unit->isVisible();
}
// Tells that the Disappear action has done its work; a fading weapon waits for this before Death.
inline bool disappeared(Unit* unit) {
    return unit->isDisappear();
}
inline int currentAction(Unit* unit) {
    return unit->getCurrentAction();
}
// The count still left, tested after an attack to see whether the weapon is used up.
inline int across(Unit* unit) {
    return unit->getAcross();
}
// The count the weapon began with; unlike across, it suits a choice that must stay the same for
// the whole flight.
inline int orgAcross(Unit* unit) {
    return unit->getOrgAcross();
}
// Lets the attack module carry on the attack, so it belongs after a successful fight.
inline void enableFight(Unit* unit) {
    unit->enableFightBehaviorTree(true);
}
inline void move(Unit* unit) {
    unit->move();
}
inline void kill(Unit* unit) {
    unit->kill();
}
inline void stopParticle(Unit* unit) {
    unit->stopParticle();
}

} // namespace CRVSpriteBrainWeaponLeaves
