#include "src/battle/units/CRVSpriteBrainSimply.h"

#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/BehaviorTree.h"

namespace {

using namespace BehaviorTree;
using CRVSpriteBrainNodes::priority;
using CRVSpriteBrainNodes::sequence;
using Role = lua_CRVSpriteRole;
using Node = BehaviorTreeNode;

constexpr int kActionWalk = 0;
constexpr int kActionStandby = 2;
constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;
constexpr int kActionDefend = 6;

Node* is(bool (*getter)(Role*), bool expected) {
    return CRVSpriteBrainNodes::is<Role>(getter, expected);
}
Node* waitFor(bool (*getter)(Role*), bool expected) {
    return CRVSpriteBrainNodes::waitFor<Role>(getter, expected);
}
Node* call(void (*function)(Role*)) {
    return CRVSpriteBrainNodes::call<Role>(function);
}
Node* action(int id) {
    return CRVSpriteBrainNodes::action<Role>(id);
}
Node* actionToward(int id) {
    return new FunctionCall<Role, int>([](Role* role, const int& n) { role->changeActionToward(n); }, id);
}
Node* randAction(int id) {
    return new FunctionCall<Role, int>([](Role* role, const int& n) { role->changeRandAction(n); }, id);
}
Node* moveStatus(int status) {
    return new FunctionCall<Role, int>(
        [](Role* role, const int& s) {
            if (CRVSpriteMoveVector* move = role->getMoveModule()) move->setMoveStatus(s);
        },
        status);
}
Node* orderIs(int code) {
    return new IntCondition<Role>([](Role* role) { return role->getOrder(); }, EQUAL, code);
}

bool isDead(Role* role) {
    return role->isDead();
}
bool hasBorn(Role* role) {
    return role->getHasBorn();
}
bool fightCooldown(Role* role) {
    return role->isFightCooldown();
}
// A target the unit may hit from where it stands: a waking fighting role
// always has one; otherwise its movement module judges, and a unit that
// cannot move has one.
bool hasTargetInFireRange(Role* role) {
    if (role->getType() == 1 && role->isWaking()) return true;
    CRVSpriteMoveVector* move = role->getMoveModule();
    return !move || move->hasTargetCloseEnough();
}

} // namespace

void* CRVSpriteBrainSimply::getAgent() const {
    return dynamic_cast<lua_CRVSpriteRole*>(getUnit());
}

void CRVSpriteBrainSimply::initBehaviorTree() {
    m_pOrderRoot = static_cast<BehaviorTreeInternalNode*>(
        priority({initBrainBorn(), initBrainShackle(), initBrainOrder()}));
    setRoot(CRVSpriteBrainNodes::parallel({CRVSpriteBrainNodes::forever(m_pOrderRoot), initBrainDead()}));
}

Node* CRVSpriteBrainSimply::initBrainBorn() {
    return sequence({is(&hasBorn, false), action(kActionBorn), waitFor(&hasBorn, true)});
}

Node* CRVSpriteBrainSimply::initBrainDead() {
    return sequence({waitFor(&isDead, true), waitFor([](Role* r) { return r->enableDeath(); }, true),
                     action(kActionDeath)});
}

Node* CRVSpriteBrainSimply::initBrainAttack() {
    return sequence({is(&fightCooldown, true), is([](Role* r) { return r->checkFrenzy(); }, true),
                     is([](Role* r) { return r->fight(); }, true),
                     call([](Role* r) { r->enableFightBehaviorTree(true); }),
                     waitFor([](Role* r) { return r->isPlayingFightingAction(); }, false),
                     priority({is([](Role* r) { return r->isFighting(); }, false),
                               sequence({action(kActionStandby),
                                         waitFor([](Role* r) { return r->isFighting(); }, false)})}),
                     call([](Role* r) { r->onFightFinish(); })});
}

Node* CRVSpriteBrainSimply::initBrainIdle() {
    return priority({randAction(kActionStandby)});
}

Node* CRVSpriteBrainSimply::initBrainDefend() {
    return priority(
        {sequence({is(&fightCooldown, false), is([](Role* r) { return isCloseFighter(r); }, true),
                   sequence({action(kActionDefend), call([](Role* r) { r->continueCurrentAction(); })})}),
         initBrainFight()});
}

Node* CRVSpriteBrainSimply::initBrainPrepare() {
    return sequence({moveStatus(7), actionToward(kActionWalk)});
}

Node* CRVSpriteBrainSimply::initBrainWait() {
    return sequence({call([](Role* r) { r->stopMove(); }), action(kActionStandby)});
}

Node* CRVSpriteBrainSimply::initBrainShackle() {
    return sequence({is(&isDead, false), is([](Role* r) { return r->enableControl(); }, false)});
}

Node* CRVSpriteBrainSimply::initBrainOrder() {
    return priority(
        {is(&isDead, true), orderIs(0), sequence({orderIs(10002), initBrainWait()}),
         sequence({orderIs(10008), initBrainPrepare()}), sequence({orderIs(10003), initBrainFight()}),
         sequence({orderIs(10004), initBrainDefend()}), sequence({orderIs(10001), initBrainMarch()}),
         sequence({orderIs(10000), initBrainStay()}), new AlwaysSuccess()});
}

Node* CRVSpriteBrainSimply::initBrainFight() {
    return priority({sequence({is([](Role* r) { return r->isFillGap(); }, true),
                               is([](Role* r) { return r->isWaking(); }, false),
                               is([](Role* r) { return r->hasTargetBeforeSortie(); }, false), moveStatus(6)}),
                     sequence({is(&fightCooldown, false), moveStatus(4)}),
                     sequence({is(&hasTargetInFireRange, false), moveStatus(2)}),
                     sequence({initBrainAttack()})});
}

Node* CRVSpriteBrainSimply::initBrainMarch() {
    return sequence({moveStatus(1), randAction(kActionWalk), call([](Role* r) { r->setFillGap(false); })});
}

Node* CRVSpriteBrainSimply::initBrainStay() {
    return priority({sequence({is([](Role* r) { return r->isBackInTeam(); }, false), moveStatus(3),
                               actionToward(kActionWalk)}),
                     sequence({moveStatus(5), action(kActionStandby)})});
}
