#include "src/battle/units/CRVSpriteBrainWeaponVariants.h"

#include "src/battle/units/CRVSpriteBrainWeaponLeaves.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace CRVSpriteBrainWeaponLeaves;

void CRVSpriteBrainFightThenDeath::initBehaviorTree() {
    setRoot(parallel({forever(priority({initBrainBorn(), initBrainAttack()}))}));
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainFightThenDeath::initBrainBorn() {
    return sequence({is(&hasBorn, false), action(kActionBorn), waitFor(&hasBorn, true)});
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainFightThenDeath::initBrainAttack() {
    return sequence({attackUntilDone(), call(&kill)});
}

CRVSpriteBrainWeapon::Node* CRVSpriteBrainThrowWeapon::initBrainAttack() {
    return sequence({waitFor(&fightCooldown, true), is(&fight, true), call(&enableFight),
                     waitFor(&fighting, false), waitFor(&playingFight, false)});
}

void CRVSpriteBrainThrowWeapon::initBehaviorTree() {
    const float remain = getConfigItem() ? getConfigItem()->getFloat("fRemain", 1, 0) : 0;
    Node* single = sequence({intIs(&orgAcross, BehaviorTree::EQUAL, 0), initBrainAttack(), die()});
    Node* multi = forever(sequence({intIs(&orgAcross, BehaviorTree::NOT_EQUAL, 0), is(&isDead, false),
                                    is(&outOfDistance, false), initBrainAttack()}));
    Node* fly = sequence({action(kActionBorn), waitFor(&hasBorn, true), action(kActionWalk)});
    setRoot(parallel({fly, priority({single, multi}),
                      sequence({waitFor(&outOfDistance, true), new BehaviorTree::Delay(remain), die()})}));
}
