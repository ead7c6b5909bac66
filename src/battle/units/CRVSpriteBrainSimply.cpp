/*
 * Builds the tree that drives soldiers and, through subclasses, their variants. One side repeats a
 * selector of birth, shackle and order; the other waits for death in parallel, so a death is
 * noticed even while an order is still waiting on something. The subtree builders are virtual,
 * which lets a variant replace one part and keep the rest. They run once while the tree is built,
 * and their conditions are evaluated later on the role.
 */
#include "src/battle/units/CRVSpriteBrainSimply.h"

#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteBrainRoleLeaves.h"
#include "src/core/behaviour/BehaviorTree.h"

using namespace CRVSpriteBrainRoleLeaves;
using BehaviorTree::AlwaysSuccess;
using BehaviorTree::BehaviorTreeInternalNode;

// Leaves receive the agent as an untyped pointer, so it has to be converted to the role class
// here; another class gives null and the tree does not run.
void* CRVSpriteBrainSimply::getAgent() const {
    return dynamic_cast<lua_CRVSpriteRole*>(getUnit());
}

void CRVSpriteBrainSimply::initBehaviorTree() {
    // The cast relies on priority building an internal node. The pointer is kept for access only,
    // as the node belongs to the tree given to setRoot.
    m_pOrderRoot = static_cast<BehaviorTreeInternalNode*>(
        priority({initBrainBorn(), initBrainShackle(), initBrainOrder()}));
    setRoot(CRVSpriteBrainNodes::parallel({CRVSpriteBrainNodes::forever(m_pOrderRoot), initBrainDead()}));
}

Node* CRVSpriteBrainSimply::initBrainBorn() {
    // Fails at once for a unit already born, which lets the selector move on to shackle and order.
    return sequence({is(&hasBorn, false), action(kActionBorn), waitFor(&hasBorn, true)});
}

Node* CRVSpriteBrainSimply::initBrainDead() {
    // Death is played in two stages: a dead unit may still have to wait until enableDeath agrees.
    return sequence({waitFor(&isDead, true), waitFor([](Role* r) { return r->enableDeath(); }, true),
                     action(kActionDeath)});
}

Node* CRVSpriteBrainSimply::initBrainAttack() {
    // The three tests come before any change of action, so a refusal leaves the unit as it was. If
    // the action ends while the attack is still going on, the unit stands by until the attack ends
    // too; onFightFinish comes after both.
    return sequence(
        {is(&fightCooldown, true), is(&checkFrenzy, true), is(&fight, true), call(&enableFight),
         waitFor(&playingFight, false),
         priority({is(&fighting, false), sequence({action(kActionStandby), waitFor(&fighting, false)})}),
         call([](Role* r) { r->onFightFinish(); })});
}

Node* CRVSpriteBrainSimply::initBrainIdle() {
    return priority({randAction(kActionStandby)});
}

Node* CRVSpriteBrainSimply::initBrainDefend() {
    // A close fighter holds Defend while its cool-down runs. With the cool-down elapsed, or for
    // another kind of fighter, the first choice fails and the normal fight subtree decides.
    return priority(
        {sequence({is(&fightCooldown, false), is([](Role* r) { return isCloseFighter(r); }, true),
                   sequence({action(kActionDefend), call([](Role* r) { r->continueCurrentAction(); })})}),
         initBrainFight()});
}

Node* CRVSpriteBrainSimply::initBrainPrepare() {
    return sequence({moveStatus(7), actionToward(kActionWalk)});
}

Node* CRVSpriteBrainSimply::initBrainWait() {
    return sequence({call(&stopMove), action(kActionStandby)});
}

Node* CRVSpriteBrainSimply::initBrainShackle() {
    // Succeeds while a living unit is not under control, and that success keeps the selector from
    // reaching the orders.
    return sequence({is(&isDead, false), is([](Role* r) { return r->enableControl(); }, false)});
}

Node* CRVSpriteBrainSimply::initBrainOrder() {
    // A dead unit or order 0 ends the choice without doing anything. With order 10003 the tests
    // for 0, 10002 and 10008 fail and the fight subtree runs; should it fail, no later order
    // matches and AlwaysSuccess closes the pass.
    return priority(
        {is(&isDead, true), orderIs(0), sequence({orderIs(10002), initBrainWait()}),
         sequence({orderIs(10008), initBrainPrepare()}), sequence({orderIs(10003), initBrainFight()}),
         sequence({orderIs(10004), initBrainDefend()}), sequence({orderIs(10001), initBrainMarch()}),
         sequence({orderIs(10000), initBrainStay()}), new AlwaysSuccess()});
}

Node* CRVSpriteBrainSimply::initBrainFight() {
    // The order of choices guards the attack: gap filling first, then status 4 while the cool-down
    // runs, then status 2 while no target is in range. An attack is tried when none of these
    // applies.
    return priority({sequence({is([](Role* r) { return r->isFillGap(); }, true),
                               is([](Role* r) { return r->isWaking(); }, false),
                               is([](Role* r) { return r->hasTargetBeforeSortie(); }, false), moveStatus(6)}),
                     sequence({is(&fightCooldown, false), moveStatus(4)}),
                     sequence({is(&hasTargetInFireRange, false), moveStatus(2)}),
                     sequence({initBrainAttack()})});
}

Node* CRVSpriteBrainSimply::initBrainMarch() {
    // Marching also clears the fill-gap flag, so a later fight starts without the gap-filling
    // choice unless the flag is set again.
    return sequence({moveStatus(1), randAction(kActionWalk), call([](Role* r) { r->setFillGap(false); })});
}

Node* CRVSpriteBrainSimply::initBrainStay() {
    // Away from its team the unit walks back with status 3; once back, the first test fails and it
    // stands by with status 5.
    return priority({sequence({is([](Role* r) { return r->isBackInTeam(); }, false), moveStatus(3),
                               actionToward(kActionWalk)}),
                     sequence({moveStatus(5), action(kActionStandby)})});
}
