/*
 * Drives a weapon unit that strikes again and again until its hit budget is spent. The behaviour
 * tree waits for the fight time and a target from the eye, strikes, counts the hit and starts
 * over; the hit counter is cleared each time the tree begins. The target check accepts only a list
 * holding a unit this attack has not struck yet.
 */
#include "src/battle/skills/CRVSpriteFightWeaponAI.h"

#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Self = CRVSpriteFightWeaponAI;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using Wait = WaitForSignalFunction<Agent>;

// Unchecked cast: the tree hands its nodes the base type, so these nodes may only run on the class
// that built them.
Self* self(Agent* a) {
    return static_cast<Self*>(a);
}

} // namespace

void CRVSpriteFightWeaponAI::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    const int level = levelOfHost();
    m_nDurability = item->getInt("nDurability", level, 1);
    m_bAttackSame = item->getBool("bAttackSame", level, false);
}

// Hits until the durability is used up, then the attack ends.
BehaviorTreeNode* CRVSpriteFightWeaponAI::initBehaviorTree() {
    auto* hit = new SequentialNode();
    // Tested before each strike, and passes while durability is left. With durability 3, the third
    // strike brings the count to 3 and the next test fails; with 0 it never does.
    hit->addChild(new Condition([](Agent* a) { return self(a)->isDurabilityAllLost(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isRealFightTime(); }, true))
        ->addChild(new Wait([](Agent* a) { return a->storePreTargetFromEye(); }, true))
        ->addChild(new Call([](Agent* a) { a->preTargetToMainTarget(); }))
        ->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }))
        ->addChild(new Call([](Agent* a) { self(a)->durability(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { self(a)->dealWithTarget(); }));
    auto* hits = new RepeatNode(-1);
    hits->addChild((new RepeatNode(-1))->addChild(hit));
    auto* finish = new SequentialNode();
    addAttackEnd(finish);
    auto* choice = new PriorityNode();
    // Order matters: the finish branch gets its turn only once the hitting branch has failed.
    choice->addChild(hits)->addChild(finish);
    auto* root = new SequentialNode();
    root->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { self(a)->clearDurability(); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(choice);
    return root;
}

// Pointer and id must both match, so an object that has since taken another id counts as not hit.
// The unit must not be null.
bool CRVSpriteFightWeaponAI::hasBeenAttacked(const lua_CRVSpriteAI* unit) const {
    for (const HitEntry& entry : m_hitSet)
        if (entry.unit.get() == unit && entry.unitId == unit->getUnitID()) return true;
    return false;
}

// One unit not hit yet is enough, even when the others in the list were struck before.
bool CRVSpriteFightWeaponAI::isDetectionPreTarget() {
    if (!m_pPreTarget) return false;
    for (unsigned i = 0; i < m_pPreTarget->count(); ++i) {
        lua_CRVSpriteAI* unit = m_pPreTarget->get(i);
        if (unit && !hasBeenAttacked(unit)) return true;
    }
    return false;
}

void CRVSpriteFightWeaponAI::dealWithTarget() {
    if (m_bAttackSame) setTargetNull();
}
