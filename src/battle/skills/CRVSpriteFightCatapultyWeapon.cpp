/*
 * Drives a thrown rock that strikes on nearing the ground, may stun what it hits and can leave a
 * plugin behind. enableFight() decides when the flight becomes an attack, targetAcceptFight()
 * handles each hit, and the finishing node closes the fight and switches the tree off. The stun
 * and leftover settings are read at level 1 by setConfig().
 */
#include "src/battle/skills/CRVSpriteFightCatapultyWeapon.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Self = CRVSpriteFightCatapultyWeapon;
using Call = FunctionCall<Agent>;
using Wait = WaitForSignalFunction<Agent>;

constexpr int kStatusComa = 1;

} // namespace

void CRVSpriteFightCatapultyWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightThrow::setConfig(item);
    if (!item) return;
    m_sLeaveOverWeapon = item->getString("sLeaveOverWeapon", 1, "");
    m_fStunOdds = item->getFloat("fStunOdds", 1, 1);
    // The key is spelt with a trailing blank.
    m_fStunTime = item->getFloat("fStunTime ", 1, 1);
}

bool CRVSpriteFightCatapultyWeapon::enableFight() {
    lua_CRVSpriteAI* unit = host();
    // Below kHitHeight the rock strikes without asking the base check, so it goes off at the
    // ground even if no target was found.
    if (unit && unit->getPositionY() < kHitHeight) return true;
    return CRVSpriteFightThrow::enableFight();
}

void CRVSpriteFightCatapultyWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Names the Heavy handling directly, so any override in CRVSpriteFightThrow is bypassed.
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    // Leaving here also means that no random number is drawn for such a target.
    if (!target || target->getArmyBaseType() == kUnstunnableBaseType) return;
    const int r = BF_rand();
    // The comparison is strict. With odds of 0.25, a draw of 8000 gives 0.244 and stuns, while
    // 8192 gives just over 0.25 and does not; odds of 0 never stun.
    if (!(static_cast<float>(r) / 32767.0f < m_fStunOdds)) return;
    CRVStatusParam* request = CRVStatusParam::create();
    lua_CRVSpriteAI* unit = host();
    // The stun is credited to the thrower, or to the rock itself when it has no host.
    request->src = unit && unit->getHost() ? unit->getHost() : unit;
    request->time = m_fStunTime;
    target->setStatus(kStatusComa, request);
}

BehaviorTreeNode* CRVSpriteFightCatapultyWeapon::initWaitingFinishBTNode() {
    // Both waits come first, so the target and the fighting flag are not cleared while the blow or
    // its action is still running. The leftover is created before that state goes, and the tree is
    // disabled last because the earlier steps run inside it.
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->log("Waiting for isRealFighting 0"); }))
        ->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(new Call([](Agent* a) { a->closeWake(); }))
        ->addChild(new Call([](Agent* a) { static_cast<Self*>(a)->createLeaveOverWeapon(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setTargetNull(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(false); }))
        ->addChild(new Call([](Agent* a) { a->enableBehaviorTree(false); }));
    return node;
}

// The leftover plugin on the rock, at the rock's level.
void CRVSpriteFightCatapultyWeapon::createLeaveOverWeapon() {
    lua_CRVSpriteAI* unit = host();
    // An empty name means that nothing is left behind.
    if (unit && !m_sLeaveOverWeapon.empty()) unit->addPlugin(unit, nullptr, unit, m_sLeaveOverWeapon);
}
