/*
 * Builds the behavior trees of two attacks whose outcome hangs on random draws. The normal attack
 * draws once at its attack frame and passes the fury change to the host before it strikes. The
 * wake settles its draws in checkNormal and keeps them in two flags that are never both true; the
 * fury gain, the action choice and the strike branch read them later. So checkNormal has to run
 * before the attack subtree, or an earlier wake's result would be used.
 */
#include "src/battle/heroes/CRVSpriteFightOslatrine.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

constexpr int kActionFight = 1;
constexpr int kActionWakeEnd = 15;

// The cast is unchecked, so only nodes run by a CRVSpriteWakeOslatrine may use it.
CRVSpriteWakeOslatrine* oslatrine(Agent* a) {
    return static_cast<CRVSpriteWakeOslatrine*>(a);
}

BehaviorTreeNode* waitForAttackFrame() {
    return new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
        return a->isRealFightTime(start, accumulated, threshold);
    });
}

} // namespace

// --- the normal attack ---

void CRVSpriteFightOslatrine::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nAddWakeFury = item->getInt("nAddWakeFury", 1, 0);
    m_fAddWakeFuryOdds = item->getFloat("fAddWakeFuryOdds", 1, 0.0f);
    m_nRemoveWakeFury = item->getInt("nRemoveWakeFury", 1, 0);
    m_fRemoveWakeFuryOdds = item->getFloat("fRemoveWakeFuryOdds", 1, 0.0f);
}

// The draw sits between the wait and the strike, so an attack cut off before its frame changes no
// fury.
BehaviorTreeNode* CRVSpriteFightOslatrine::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(waitForAttackFrame())
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightOslatrine*>(a)->addWakeFury(); }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

float CRVSpriteFightOslatrine::furyChangeFor(int draw) const {
    const float r = static_cast<float>(draw) / 32767.0f;
    if (m_fAddWakeFuryOdds > r) return static_cast<float>(m_nAddWakeFury);
    if (r > 1 - m_fRemoveWakeFuryOdds) return -static_cast<float>(m_nRemoveWakeFury);
    return 0;
}

void CRVSpriteFightOslatrine::addWakeFury() {
    const float change = furyChangeFor(BF_rand());
    lua_CRVSpriteAI* unit = host();
    if (unit && change != 0) unit->updateWakeFury(change, false);
}

// --- the wake ---

void CRVSpriteWakeOslatrine::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nAddWakeFury = item->getInt("nAddWakeFury", 1, 0);
    m_fSuperNormalOdds = item->getFloat("fSuperNormalOdds", 1, 0.0f);
    m_fNotNormalOdds = item->getFloat("fNotNormalOdds", 1, 0.0f);
}

BehaviorTreeNode* CRVSpriteWakeOslatrine::initBehaviorTree() {
    BehaviorTreeNode* attack = initAttackBTNode();
    auto* root = new SequentialNode();
    root->addChild(initCheckTargetBTNode())
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(new Call([](Agent* a) { oslatrine(a)->checkNormal(); }))
        ->addChild(attack);
    return root;
}

// The failed wake is tried first and waits a fixed delay instead of the attack frame; when its
// condition does not hold, the choice falls to the usual strike.
BehaviorTreeNode* CRVSpriteWakeOslatrine::initRealFightBTNode() {
    auto* selfStrike = new SequentialNode();
    selfStrike->addChild(new Condition([](Agent* a) { return oslatrine(a)->isNotNormal(); }, true))
        ->addChild(new Delay(kSelfStrikeDelay))
        ->addChild(new Call([](Agent* a) { oslatrine(a)->attackSelf(); }));
    auto* normal = new SequentialNode();
    normal->addChild(waitForAttackFrame())->addChild(initSectionFight());
    auto* choice = new PriorityNode();
    choice->addChild(selfStrike)->addChild(normal);
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { oslatrine(a)->superNoraml(); }))
        ->addChild(choice)
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteWakeOslatrine::checkNormal() {
    if (heroRoll(m_fSuperNormalOdds)) {
        m_bSuper = true;
        m_bNotNormal = false;
        return;
    }
    // A second draw, made only when the super roll missed. With failure odds of 0.25 the wake
    // fails from r = 0.75 upwards.
    const float r = static_cast<float>(BF_rand()) / 32767.0f;
    m_bSuper = false;
    m_bNotNormal = r >= 1 - m_fNotNormalOdds;
}

void CRVSpriteWakeOslatrine::superNoraml() {
    lua_CRVSpriteAI* unit = host();
    if (m_bSuper && unit) unit->updateWakeFury(static_cast<float>(m_nAddWakeFury), true);
}

void CRVSpriteWakeOslatrine::attackSelf() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    CRVSpriteTargetList* self = CRVSpriteTargetManager::share()->get();
    // Holds the list until the strike returns; the host is the one unit this method adds to it.
    engine::RefPtr<CRVSpriteTargetList> keep(self);
    self->add(unit);
    fightAttackList(self);
}

// Only a failed wake with a host picks its own action, and it falls back to the fight action when
// the wake's end is not valid for the unit.
void CRVSpriteWakeOslatrine::changeFightAction() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bNotNormal || !unit) {
        CRVSpriteFightAI::changeFightAction();
        return;
    }
    unit->changeAction_BT(unit->isActionValid(kActionWakeEnd) ? kActionWakeEnd : kActionFight);
}
