/*
 * Builds trees for weapons that differ from the plain one in when they attack and how they end.
 * They reuse its agent and its helpers for attacking and dying, and put their own branches in
 * parallel. Conditions read the weapon's state at run time, while the configured delay is read
 * once, as the tree is built.
 */
#include "src/battle/units/CRVSpriteBrainWeaponVariants.h"

#include "src/battle/units/CRVSpriteBrainWeaponLeaves.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace CRVSpriteBrainWeaponLeaves;

void CRVSpriteBrainFightThenDeath::initBehaviorTree() {
    // Birth comes first and fails once done, so a following pass reaches the attack; if the
    // cool-down is still running, the attack fails and a later pass can try again.
    setRoot(parallel({forever(priority({initBrainBorn(), initBrainAttack()}))}));
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainFightThenDeath::initBrainBorn() {
    return sequence({is(&hasBorn, false), action(kActionBorn), waitFor(&hasBorn, true)});
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainFightThenDeath::initBrainAttack() {
    // The kill is reached only after a complete attack, since a refused one fails the sequence
    // earlier.
    return sequence({attackUntilDone(), call(&kill)});
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainThrowWeapon::initBrainAttack() {
    // Waits for the cool-down instead of failing on it, because the single-attack branch has no
    // loop to bring it back here.
    return sequence({waitFor(&fightCooldown, true), is(&fight, true), call(&enableFight),
                     waitFor(&fighting, false), waitFor(&playingFight, false)});
}

void CRVSpriteBrainThrowWeapon::initBehaviorTree() {
    // Read while building, so the item must be set before this runs; without an item the delay is
    // 0.
    const float remain = getConfigItem() ? getConfigItem()->getFloat("fRemain", 1, 0) : 0;
    // The starting count picks the branch: at 0 this one attacks and dies, while at 3 its first
    // test fails and the selector goes on to multi.
    Node* single = sequence({intIs(&orgAcross, BehaviorTree::EQUAL, 0), initBrainAttack(), die()});
    // Being alive and within distance is tested before an attack begins, not during one.
    Node* multi = forever(sequence({intIs(&orgAcross, BehaviorTree::NOT_EQUAL, 0), is(&isDead, false),
                                    is(&outOfDistance, false), initBrainAttack()}));
    Node* fly = sequence({action(kActionBorn), waitFor(&hasBorn, true), action(kActionWalk)});
    // The distance branch serves both kinds of weapon; the alive test inside die keeps it from
    // repeating the Death of a single-attack weapon.
    setRoot(parallel({fly, priority({single, multi}),
                      sequence({waitFor(&outOfDistance, true), new BehaviorTree::Delay(remain), die()})}));
}

void CRVSpriteBrainConvoluteWeapon::initBehaviorTree() {
    Node* usedUp =
        sequence({intIs(&across, BehaviorTree::EQUAL, 0), call(&stopParticle), action(kActionDeath)});
    // Only the end of the attack is waited for, not that of its action, before the remaining count
    // is looked at.
    Node* attacks =
        forever(sequence({is(&fight, true), call(&enableFight), waitFor(&fighting, false), usedUp}));
    setRoot(parallel({action(kActionWalk), attacks,
                      sequence({waitFor(&visible, false), call(&stopParticle), action(kActionDeath)})}));
}

// The birth wait and the Walk call are children of the parallel node itself.
void CRVSpriteBrainWeaponBounceHoriz::initBehaviorTree() {
    // After its attack the branch holds until something else has killed the weapon, and then stops
    // the particles and plays Death; the wait keeps a second attack from starting meanwhile.
    Node* attack = forever(sequence({is(&fightCooldown, true), is(&fight, true), call(&enableFight),
                                     waitFor(&playingFight, false), waitFor(&fighting, false),
                                     waitFor(&isDead, true), call(&stopParticle), action(kActionDeath)}));
    setRoot(parallel({sequence({action(kActionBorn), call(&move)}), waitFor(&hasBorn, true),
                      action(kActionWalk), attack}));
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainPowerAcross::fade() {
    // Disappear comes before Death so that the weapon can fade while it flies on. The alive test
    // turns away a weapon that is already dead, as three branches can lead here.
    return sequence({is(&isDead, false), action(kActionDisappear), call(&move), waitFor(&disappeared, true),
                     call(&stopParticle), action(kActionDeath)});
}

void CRVSpriteBrainPowerAcross::initBehaviorTree() {
    // Here movement starts after the birth, unlike in the plain weapon, which moves during it.
    Node* fly = sequence({action(kActionBorn), waitFor(&hasBorn, true), call(&move), action(kActionWalk)});
    // With a count of 1 left the inner sequence fails and the alive test keeps the pass
    // successful; at 0 the weapon fades.
    Node* attacks = forever(
        priority({sequence({attackUntilDone(), sequence({intIs(&across, BehaviorTree::EQUAL, 0), fade()})}),
                  is(&isDead, false)}));
    setRoot(parallel({fly, attacks, sequence({waitFor(&outOfDistance, true), fade()}),
                      sequence({waitFor(&outOfScreen, true), fade()})}));
}
