/*
 * Builds the tree of a flying weapon from four branches that run in parallel: the flight, the
 * attack loop, and one watcher each for distance and screen. They share the unit's state, so any
 * branch can end the weapon, and the alive tests keep a branch from playing Death on one already
 * dead.
 */
#include "src/battle/units/CRVSpriteBrainWeapon.h"

#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteBrainWeaponLeaves.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace CRVSpriteBrainWeaponLeaves;

void CRVSpriteBrainWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteBrain::setConfig(item);
    // Replaces the constructor's 0, with which any positive frame time ticks; a missing item gives
    // the default.
    m_fTickInterval = item ? item->getFloat("fAnimationInterval", 1, 0.05f) : 0.05f;
}

void* CRVSpriteBrainWeapon::getAgent() const {
    return dynamic_cast<CRVSpriteWeapon*>(getUnit());
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainWeapon::die() {
    return sequence({is(&isDead, false), call(&stopParticle), action(kActionDeath)});
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainWeapon::attackUntilDone() {
    return sequence({is(&fightCooldown, true), is(&fight, true), call(&enableFight),
                     waitFor(&playingFight, false), waitFor(&fighting, false)});
}

void CRVSpriteBrainWeapon::initBehaviorTree() {
    // The weapon starts moving before its birth has finished, and Walk follows the birth.
    Node* fly = sequence({action(kActionBorn), call(&move), waitFor(&hasBorn, true), action(kActionWalk)});
    // Walk is issued only when another action is current, so a running Walk is not started again.
    Node* walkOn = priority({intIs(&currentAction, BehaviorTree::EQUAL, kActionWalk), action(kActionWalk)});
    Node* usedUp = sequence({intIs(&across, BehaviorTree::EQUAL, 0), call(&stopParticle), is(&isDead, false),
                             action(kActionDeath)});
    // With a count of 2 left after an attack, usedUp fails at its first test, and the alive test
    // makes the pass succeed all the same. It does so too while the cool-down runs.
    Node* attacks = forever(priority({sequence({attackUntilDone(), walkOn, usedUp}), is(&isDead, false)}));
    setRoot(parallel({fly, attacks, sequence({waitFor(&outOfDistance, true), die()}),
                      sequence({waitFor(&outOfScreen, true), die()})}));
}
