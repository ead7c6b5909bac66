/*
 * Changes the soldier's tree for special units by overriding single builders or the whole tree.
 * Hero, immobile and flag-bearing units keep the shared frame of birth, shackle, order and death.
 * Lightning and dropped objects replace that frame with birth followed by one closing step that
 * kills the unit, so they take no orders and their order root stays null.
 */
#include "src/battle/units/CRVSpriteBrainSimplyVariants.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteBrainRoleLeaves.h"
#include "src/core/behaviour/BehaviorTree.h"

using namespace CRVSpriteBrainRoleLeaves;

namespace {

// Both times are in seconds.
constexpr float kThunderDelay = 0.05f;
constexpr float kDropLifetime = 3.0f;

void thunderEffect(Role*) {
    // Without a current map the strike goes on, just without its effect.
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->thunderEffect();
}

} // namespace

Node* CRVSpriteBrainHero::initBrainDefend() {
    // Leaves out the soldier's Defend choice, so the fight subtree also decides while the
    // cool-down runs.
    return sequence({initBrainFight()});
}

Node* CRVSpriteBrainNoMove::initBrainFight() {
    return priority({sequence({is(&fightCooldown, false), action(kActionStandby)}),
                     sequence({is(&hasTargetInFireRange, false), action(kActionStandby)}),
                     sequence({initBrainAttack()})});
}

Node* CRVSpriteBrainFlagman::initBrainOrder() {
    BehaviorTree::BehaviorTreeNode* orders = priority(
        {sequence({orderIs(10003), moveStatus(2)}), sequence({orderIs(10004), call(&stopMove)}),
         sequence({orderIs(10001), moveStatus(1)}), sequence({orderIs(10002), initBrainWait()}),
         sequence({orderIs(10008), initBrainPrepare()}), sequence({orderIs(10000), initBrainStay()})});
    // Walk has a loop of its own, so it is issued again even after the wait or stay order has set
    // Standby.
    return parallel({forever(orders), forever(action(kActionWalk))});
}

void CRVSpriteBrainThunder::initBehaviorTree() {
    setRoot(parallel({forever(priority({initBrainBorn(), initBrainAttack()}))}));
}

Node* CRVSpriteBrainThunder::initBrainAttack() {
    // The effect follows the start of the attack by 0.05 s, and the kill comes last so that the
    // attack can finish first.
    return sequence({is(&fightCooldown, true), is(&checkFrenzy, true), is(&fight, true), call(&enableFight),
                     new BehaviorTree::Delay(kThunderDelay), call(&thunderEffect),
                     waitFor(&playingFight, false), waitFor(&fighting, false), call(&kill)});
}

void CRVSpriteBrainDropThing::initBehaviorTree() {
    // The birth choice fails once the unit is born, and then the 3 s delay starts.
    setRoot(parallel({forever(
        priority({initBrainBorn(), sequence({new BehaviorTree::Delay(kDropLifetime), call(&kill)})}))}));
}
