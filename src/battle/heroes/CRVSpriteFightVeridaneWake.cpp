/*
 * Runs a taunting wake in three phases and turns the damage taken during it into a closing blow
 * around the host. The behaviour tree raises a flag for each phase and waits for it to drop:
 * endFightActionNotify drops the start and end flags, update drops the loop flag by time.
 * onRealFight turns on the hatred and the observer that lessens, redirects and stores hits. In the
 * end phase update calls reflectDamage at the configured moment, then turns both off. reset and
 * interrupt share endWake, which discards whatever is still stored.
 */
#include "src/battle/heroes/CRVSpriteFightVeridaneWake.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <climits>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using Wait = WaitForSignalFunction<Agent>;

CRVSpriteFightVeridaneWake* veridane(Agent* a) {
    // The cast is unchecked, so the tree built below must run on an agent of this class.
    return static_cast<CRVSpriteFightVeridaneWake*>(a);
}

// A Veridane who shares carries her own hits: two of them never pass a hit
// back and forth.
bool sharesOwnHits(const lua_CRVSpriteAI* unit) {
    // The cast gives null when the unit's fight module is of another class, so such a unit counts
    // as not sharing.
    const auto* wake = dynamic_cast<const CRVSpriteFightVeridaneWake*>(unit->getFightModule());
    return wake && wake->isSharing();
}

} // namespace

// Sharing may still be on when the module is destroyed, so the observer is taken off here as well.
CRVSpriteFightVeridaneWake::~CRVSpriteFightVeridaneWake() {
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
    m_effect.release();
}

void CRVSpriteFightVeridaneWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    // Without an item the values of the last configuration stay in force.
    if (!item) return;
    m_fEndAttackTime = item->getFloat("fWakeEndAttackTime", 1, 0.0f);
    m_fMitigation = item->getFloat("fMitigateBonus", 1, 0.0f);
}

// Start (Wake), loop (WakeLoop for the henshin time), end (WakeEnd), each
// phase waiting for its flag to clear.
BehaviorTreeNode* CRVSpriteFightVeridaneWake::initPlayFightActionBTNode() {
    // Each flag has to be raised before its Wait is reached, or the wait would pass at once and
    // skip the phase. The playing flag stays up from the first step to the last.
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { veridane(a)->addWakeEffect(); }))
        ->addChild(new Call([](Agent* a) { a->changeSpriteAction(kActionWake); }))
        ->addChild(new Call([](Agent* a) { veridane(a)->setWakeStart(true); }))
        ->addChild(new Wait([](Agent* a) { return veridane(a)->isWakeStart(); }, false))
        ->addChild(new Call([](Agent* a) { a->changeSpriteAction(kActionWakeLoop); }))
        ->addChild(new Call([](Agent* a) { veridane(a)->startWakeLoop(); }))
        ->addChild(new Wait([](Agent* a) { return veridane(a)->isWakeLoop(); }, false))
        ->addChild(new Call([](Agent* a) { a->changeSpriteAction(kActionWakeEnd); }))
        ->addChild(new Call([](Agent* a) { veridane(a)->startWakeEnd(); }))
        ->addChild(new Wait([](Agent* a) { return veridane(a)->isWakeEnd(); }, false))
        ->addChild(new Call([](Agent* a) { veridane(a)->removeWakeEffect(); }))
        ->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(false); }));
    return node;
}

void CRVSpriteFightVeridaneWake::addWakeEffect() {
    lua_CRVSpriteAI* unit = host();
    // An effect that is still held is kept, so a second call does not add another one that nobody
    // would remove.
    if (!unit || m_effect.get()) return;
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string name = item ? item->getString("sPluginWake", 1, "") : std::string();
    if (name.empty()) return;
    m_effect.keep(unit->addPlugin(unit, nullptr, unit, name));
}

void CRVSpriteFightVeridaneWake::removeWakeEffect() {
    Lua_ArmSprite* plugin = m_effect.get();
    // A CRVPlugin is ended through its own remove; another sprite is detached from its parent.
    // With no effect held both branches are skipped, so the call may be repeated.
    if (auto* pooled = dynamic_cast<CRVPlugin*>(plugin))
        pooled->remove();
    else if (plugin)
        plugin->removeFromParentAndCleanup(true);
    m_effect.release();
}

// The held effect follows the wake's phases.
void CRVSpriteFightVeridaneWake::changeSpriteAction(int action) {
    CRVSpriteFightHeavy::changeSpriteAction(action);
    if (Lua_ArmSprite* plugin = m_effect.get()) plugin->changeAction(action);
}

// Only the wake's own phases end here: the sequence clears the playing flag
// itself once the end phase is over.
void CRVSpriteFightVeridaneWake::endFightActionNotify(int action) {
    // The loop action has no case here: its length is a time, which update measures.
    if (action == kActionWake) m_bWakeStart = false;
    if (action == kActionWakeEnd) m_bWakeEnd = false;
}

// The base's onRealFight is not called; this moment opens the taunt and the sharing, and the
// wake's damage is dealt later by reflectDamage.
void CRVSpriteFightVeridaneWake::onRealFight() {
    setHatred(true);
    setShareBuddyDamage(true);
    checkShaking();
}

void CRVSpriteFightVeridaneWake::setHatred(bool on) {
    if (lua_CRVSpriteAI* unit = host()) unit->setHatred(on ? INT_MAX : 0);
}

void CRVSpriteFightVeridaneWake::setShareBuddyDamage(bool on) {
    // A repeated call with the same value changes nothing, which keeps the observer registered
    // once and lets endWake turn sharing off at any time.
    if (on == m_bSharing) return;
    m_bSharing = on;
    if (on) {
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(CRVSpriteFightVeridaneWake::shareBuddyDamage),
            notification::AcceptingFightDefensePotion, nullptr);
    } else if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) {
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
    }
}

void CRVSpriteFightVeridaneWake::shareBuddyDamage(engine::Object* record) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(record);
    lua_CRVSpriteAI* unit = host();
    // The hit being forwarded is skipped by its address; otherwise it would be lessened and stored
    // a second time.
    if (!hit || !unit || hit == m_pForwarded || !hit->m_pTarget || unit->isDead()) return;
    lua_CRVSpriteAI* target = hit->m_pTarget;
    if (target->getOffensive() != unit->getOffensive() || hit->m_nDamage < 1) return;
    if (target != unit && sharesOwnHits(target)) return;
    // With a mitigation of 0.25 a hit of 200 becomes 150; a hit of 1 would be cut to 0 and is
    // raised back to 1.
    const int lessened =
        std::max(1, static_cast<int>(static_cast<float>(hit->m_nDamage) * (1 - m_fMitigation)));
    m_nStoredDamage += lessened;
    // Her own hit is lessened in place in the record, with no second hit needed.
    if (target == unit) {
        hit->m_nDamage = lessened;
        return;
    }
    // The ally's record is emptied in place, and the lessened amount reaches her as a new hit that
    // keeps the original attacker.
    hit->m_nDamage = 0;
    hit->m_bAttackDamage = 0;
    CRVSpriteFightParam taken;
    taken.m_pTarget = unit;
    taken.m_pAttacker = hit->m_pAttacker;
    taken.m_nFixedAddition = lessened;
    // The reference keeps the unit alive until acceptFight has returned, even if the hit kills it.
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // The earlier pointer is put back afterwards, so a hit forwarded within another one does not
    // clear the outer mark.
    const CRVSpriteFightParam* outer = m_pForwarded;
    m_pForwarded = &taken;
    unit->acceptFight(&taken);
    m_pForwarded = outer;
}

void CRVSpriteFightVeridaneWake::startWakeLoop() {
    m_bWakeLoop = true;
    m_fPhaseTime = 0;
    lua_CRVSpriteAI* unit = host();
    // The same length drives the loop in update and the clock of the wake button, so both cover
    // the same time.
    m_fLoopLength = getHenshinTime(unit);
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit)) role->clockWakeButton(m_fLoopLength);
}

void CRVSpriteFightVeridaneWake::startWakeEnd() {
    m_bWakeEnd = true;
    // The phase timer is shared by the loop and the end phase and has to start again from zero
    // here.
    m_bEndAttackPending = true;
    m_fPhaseTime = 0;
}

void CRVSpriteFightVeridaneWake::update(float dt) {
    // The base update and the reflected hits run other code, so the module holds a reference to
    // itself until it is done with its fields.
    engine::RefPtr<CRVSpriteFightVeridaneWake> keep(this);
    CRVSpriteFightHeavy::update(dt);
    lua_CRVSpriteAI* unit = host();
    if (!m_bActive || !unit) return;
    if (m_bWakeLoop) {
        // The loop counts plain seconds, unlike the end phase, which follows the animation rate.
        m_fPhaseTime += dt;
        if (m_fPhaseTime > m_fLoopLength) m_bWakeLoop = false;
    } else if (m_bWakeEnd && m_bEndAttackPending) {
        // At a rate of 2 an end attack time of 0.6 is passed after about 0.3 seconds, in step with
        // the faster animation.
        m_fPhaseTime += dt * unit->getAnimationRate();
        if (m_fPhaseTime > m_fEndAttackTime) {
            if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(kShakeLevel, kShakeTime);
            reflectDamage();
            // Dropping the pending flag limits the reflection to once per end phase; m_bWakeEnd
            // stays up until the animation reports its end.
            m_bEndAttackPending = false;
            setHatred(false);
            setShareBuddyDamage(false);
        }
    }
}

void CRVSpriteFightVeridaneWake::reflectDamage() {
    lua_CRVSpriteAI* unit = host();
    // The store is emptied before the checks and the hits. Sharing is still on at this point, so
    // damage stored during the reflection is not counted in it.
    const int stored = m_nStoredDamage;
    m_nStoredDamage = 0;
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    if (!heroHasBattleMap(VEK2_HERO_SITE) || !eye) return;
    CRVSpriteConfigItem* item = getConfigItem();
    const float area = item ? item->getFloat("fReflectArea", 1, 0.0f) : 0.0f;
    const float bonus = item ? item->getFloat("fDamageBonusForReflect", 1, 0.0f) : 0.0f;
    const float ratio = item ? item->getFloat("fReflectDamageRatio", 1, 0.0f) : 0.0f;
    // The eye's filter is copied, so asking for more than the first unit does not alter the host's
    // own one.
    QueryFactor filter = *eye;
    filter.firstOnly = false;
    const engine::Point centre = unit->getCollisionPos(0, engine::Point(0.5f, 0.5f), false);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    // The area is half the side of a square: 120 searches 240 by 240 pixels around the collision
    // centre.
    CRVQueryMap::current()->querySpriteByPixel(centre - engine::Point(area, area),
                                               centre + engine::Point(area, area), list, filter);
    unit->sortTargetFromEye(list, 1, nullptr);
    const float span = static_cast<float>(unit->getMaxAp() - unit->getMinAp());
    const float roll = static_cast<float>(unit->getMinAp()) + static_cast<float>(BF_rand()) / 32767.0f * span;
    // The damage is rolled once and is the same for each target. A roll of 120 with bonus 1.5
    // gives 180, and 300 stored at ratio 0.5 adds 150, so 330 in total; the least is 1.
    const int damage =
        std::max(1, static_cast<int>(roll * bonus) + static_cast<int>(static_cast<float>(stored) * ratio));
    // A negative limit allows the whole list, while 0 hits nobody. Dead units are passed over
    // without using up the limit.
    const unsigned limit = m_nTargetLimit < 0 ? list->count() : static_cast<unsigned>(m_nTargetLimit);
    unsigned hit = 0;
    for (unsigned i = 0; i < list->count() && hit < limit; ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        if (!target || target->isDead()) continue;
        // The hit may kill the target, which shockTarget still uses afterwards.
        engine::RefPtr<lua_CRVSpriteAI> keepTarget(target);
        CRVSpriteFightParam reflected;
        reflected.m_pTarget = target;
        reflected.m_pAttacker = unit;
        reflected.m_nFixedAddition = damage;
        reflected.m_bAttackDamage = 0;
        target->acceptFight(&reflected);
        shockTarget(target);
        ++hit;
    }
}

void CRVSpriteFightVeridaneWake::shockTarget(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!target || !unit) return;
    // The second move is the exact opposite of the first, so the two add up to no displacement.
    // With tiles 80 wide the target goes 32 pixels out and back in 0.1 seconds.
    const engine::Point away(unit->transNumByAttackDir(kShockTiles * heroTileWidth()), 0);
    target->runAction(engine::Sequence::create({engine::MoveBy::create(kShockTime, away),
                                                engine::MoveBy::create(kShockTime, engine::Point() - away)}));
}

void CRVSpriteFightVeridaneWake::endWake() {
    // These steps also hold when no wake is running, as reset may come at such a time.
    removeWakeEffect();
    setHatred(false);
    setShareBuddyDamage(false);
    m_bWakeStart = m_bWakeLoop = m_bWakeEnd = m_bEndAttackPending = false;
    // A wake that ends before its reflection throws nothing back later.
    m_nStoredDamage = 0;
}

void CRVSpriteFightVeridaneWake::reset() {
    CRVSpriteFightHeavy::reset();
    endWake();
}

// Everything the wake started ends with it; the stored damage is lost.
void CRVSpriteFightVeridaneWake::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    endWake();
}

void CRVSpriteFightVeridaneWake::onExit() {
    CRVSpriteFightHeavy::onExit();
    // While m_bIsEnter is set the effect stays held across the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_effect.release();
}
