/*
 * Adjusts hit parameters on their way into the base classes and adds effects once the hit returns,
 * for four attack components. The heavy strike compares HP before the hit; the wake leaps, locks
 * one victim, sends its hits there and turns the dealt damage into healing. The lock and the coma
 * plugin are shared by the wake's last section, close, interrupt, death and reset paths, which all
 * let go through freeLockTarget. The evil form spreads its throws over time with a tagged
 * repeating action, and its weapons ask their owner whether it is waking.
 */
#include "src/battle/heroes/CRVSpriteRoleMarrowgast.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/CRVEnergyCreator.h"
#include "src/battle/skills/CRVPluginHeavyMoQi.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::Point;

// --- the heavy strike ---

void CRVSpriteFightMarrowgast::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_fAddApPercentAtBully = item ? item->getFloat("fAddApPercentAtBully", 1, 0.0f) : 0.0f;
}

void CRVSpriteFightMarrowgast::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Holds a reference across the base hit, so the object still exists when shockTarget uses it.
    // The bully bonus must go in before that hit, because it compares HP and raises the attack the
    // hit works with.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    bully(target, param);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    shockTarget(target);
}

void CRVSpriteFightMarrowgast::bully(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* unit = host();
    // Equal HP gives no bonus. With a factor of 0.25, an attack range of 100 to 121 becomes 125 to
    // 151, as each addition is cut to a whole number.
    if (!target || !unit || target->getHP() >= unit->getHP()) return;
    param.m_nMinAttack += static_cast<int>(static_cast<float>(param.m_nMinAttack) * m_fAddApPercentAtBully);
    param.m_nMaxAttack += static_cast<int>(static_cast<float>(param.m_nMaxAttack) * m_fAddApPercentAtBully);
}

void CRVSpriteFightMarrowgast::shockTarget(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !isEnableOtherActions(target) || m_nFightAction != kFight2) return;
    // The push follows the host's attack direction: on tiles 80 wide it is 16 units, covered in
    // 0.08 s.
    const float push = unit->transNumByAttackDir(0.2f * battleTileSize().width);
    target->runAction(engine::MoveBy::create(0.08f, Point(push, 0)));
}

// --- the wake: the leaps ---

void CRVSpriteFightMarrowgastWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightCatch::setConfig(item);
    m_fCatchBackFrame = item ? item->getFloat("fCatchBackFrame", 1, 0.0f) : 0.0f;
}

// The leap onto the victim (under the lunge's tag) and, from its own
// moment, the leap back to where the lunge began; they may overlap.
void CRVSpriteFightMarrowgastWake::catchAction(const Point& point, float delay, float duration) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Only the leap onto the victim carries the tag, so this stops an earlier one without touching
    // a leap back that is already running.
    unit->stopActionByTag(kCatchTag);
    engine::Action* onto = getJumpAction(point, delay, duration);
    onto->setTag(kCatchTag);
    unit->runAction(onto);
    // Both delays count from this call because the two leaps are separate actions. In one
    // sequence, the way back would start only after the landing.
    unit->runAction(getJumpAction(m_catchOrigin, frameTime("fCatchBackFrame"), duration));
}

engine::FiniteTimeAction* CRVSpriteFightMarrowgastWake::getJumpAction(const Point& point, float delay,
                                                                      float duration) {
    // Runs on the host: it stops with the host's actions.
    engine::WeakRef<lua_CRVSpriteAI> unit(host());
    const float height = 1.5f * battleTileSize().width;
    return engine::Sequence::create({engine::DelayTime::create(std::max(delay, 0.0f)),
                                     engine::JumpTo::create(std::max(duration, 0.0f), point, height, 1),
                                     engine::CallFunc::create([unit] {
                                         // The weak reference keeps the action from owning the
                                         // unit that runs it, and the landing effect is dropped if
                                         // the unit is gone.
                                         if (lua_CRVSpriteAI* u = unit.get())
                                             u->addJumpEffect(CRVJumpParam::create(1, 2));
                                     })});
}

// --- the wake: the hits ---

void CRVSpriteFightMarrowgastWake::onRealFight() {
    // Sections left equal to the section count marks the first section. A later section that has
    // lost its victim looks for targets again before the base hit, since there is no lock to send
    // the blow to.
    if (m_nSectionsLeft != m_nSectionCount && !getLockTarget()) checkTargetForRealFight();
    CRVSpriteFightCatch::onRealFight();
}

void CRVSpriteFightMarrowgastWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // A held victim takes the hit whatever target was passed in, so once the lock is set, further
    // calls land on the same unit.
    lua_CRVSpriteAI* victim = getLockTarget() ? getLockTarget() : target;
    if (!victim) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(victim);
    param.m_pTarget = victim;
    CRVSpriteFightCatch::targetAcceptFight(victim, param);
    // The damage is read after the base call and taken as the result of this hit; both the running
    // total and the cure use it.
    m_nDamageTotal += param.m_nDamage;
    cure(param.m_nDamage);
    if (m_nSectionsLeft != m_nSectionCount) {
        // With three sections the counter reads 3, 2, 1: the first may lock, the second only hits,
        // and the third lets the victim go after its damage is counted.
        if (m_nSectionsLeft == 1) {
            m_bCatching = false;
            freeLockTarget();
        }
        return;
    }
    // The lock is set only when the halt succeeds, so freeLockTarget never lifts a halt this
    // attack failed to place. The check follows the hit, so a victim it brought below 1 HP is not
    // held.
    if (!enableHaltTarget(victim) || !haltTarget(victim, true, 0)) return;
    setLockTarget(victim);
    // A coma plugin that is still held is kept, so a repeated pass does not add a second one and
    // lose track of the first.
    if (!m_coma.get()) m_coma.keep(heroAddPlugin(kComaPlugin, host(), nullptr, victim));
    rightTargetPos(victim);
}

// A hit record that heals the host by the damage (a cure, not a damaging
// hit, so it is neither dodged nor raised to 1).
void CRVSpriteFightMarrowgastWake::cure(int damage) {
    lua_CRVSpriteAI* unit = host();
    // A hit that dealt nothing, or a negative amount, must stop here: negating it below would turn
    // the cure into damage.
    if (!unit || damage <= 0) return;
    CRVSpriteFightParam heal;
    heal.m_pTarget = unit;
    // Healing is a negative addition: 120 damage dealt becomes -120 here.
    heal.m_nFixedAddition = -damage;
    heal.m_bAttackDamage = 0;
    heal.m_bTreatment = 1;
    unit->acceptFight(&heal);
}

bool CRVSpriteFightMarrowgastWake::enableHaltTarget(lua_CRVSpriteAI* unit) const {
    return unit && unit->getHP() >= 1 && !unit->hasStatus(23);
}

// Upright on its ground line, and pulled (never pushed) to stand at the
// confront distance in front of Marrowgast.
void CRVSpriteFightMarrowgastWake::rightTargetPos(lua_CRVSpriteAI* victim) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !victim) return;
    victim->setRotation(0);
    victim->setPositionY(victim->getGroundHeight());
    const float w = battleTileSize().width;
    const float centre = unit->getCollisionPos(0, Point(0.5f, 0.5f), false).x;
    const float half = victim->getCollisionAABB(0).size.width / 2;
    const float d =
        centre + unit->transNumByAttackDir(unit->getConfrontDistance().x * w + half) - victim->getPositionX();
    if (unit->transNumByAttackDir(d) > 0) victim->runAction(engine::MoveBy::create(0.2f, Point(d, 0)));
}

bool CRVSpriteFightMarrowgastWake::enablePush(lua_CRVSpriteAI* target) {
    // A unit other than the locked victim cannot be pushed, and without a lock nobody can.
    return target && target == getLockTarget();
}

// --- the wake: holding and letting go ---

void CRVSpriteFightMarrowgastWake::setLockTarget(lua_CRVSpriteAI* unit) {
    if (unit == getLockTarget()) return;
    // The former victim is released before the lock is overwritten, as its halt could not be found
    // afterwards. The coma plugin is left alone here; freeLockTarget ends both.
    if (getLockTarget()) haltTarget(getLockTarget(), false, 0);
    m_lock = HeldUnit::of(unit);
}

void CRVSpriteFightMarrowgastWake::freeLockTarget() {
    // The member is cleared before the halt is lifted, so a call that comes back here meanwhile
    // finds no victim to release twice. The coma is removed even when the victim no longer
    // resolves.
    const HeldUnit lock = m_lock;
    m_lock = HeldUnit();
    if (lua_CRVSpriteAI* victim = lock.get()) haltTarget(victim, false, 0);
    removeComa();
}

void CRVSpriteFightMarrowgastWake::removeComa() {
    if (Lua_ArmSprite* plugin = m_coma.get()) {
        // A CRVPlugin is ended through its own remove(); any other sprite is just detached from
        // its parent. The handle is released afterwards in both cases.
        if (auto* pooled = dynamic_cast<CRVPlugin*>(plugin))
            pooled->remove();
        else
            plugin->removeFromParentAndCleanup(true);
    }
    m_coma.release();
}

void CRVSpriteFightMarrowgastWake::releaseMembers() {
    m_lock = HeldUnit();
    m_coma.release();
}

// Every attack lets its victim go at its end (a wake of one section never
// reaches a last section after the first).
void CRVSpriteFightMarrowgastWake::closeWake() {
    freeLockTarget();
    CRVSpriteFightCatch::closeWake();
}

void CRVSpriteFightMarrowgastWake::interrupt() {
    CRVSpriteFightCatch::interrupt();
    freeLockTarget();
}

void CRVSpriteFightMarrowgastWake::onDeadBegin() {
    CRVSpriteFightCatch::onDeadBegin();
    freeLockTarget();
}

// The heavy attack's reset: the lunge itself runs on to its end.
void CRVSpriteFightMarrowgastWake::reset() {
    // Letting go comes first, while the lock and the coma handle are still in place. The call
    // below names the heavy attack's reset directly and so passes over the catch attack's own.
    freeLockTarget();
    CRVSpriteFightHeavy::reset();
    m_nDamageTotal = 0;
}

void CRVSpriteFightMarrowgastWake::onExit() {
    CRVSpriteFightCatch::onExit();
    // While m_bIsEnter is set, leaving the stage keeps the hold. Otherwise the references are
    // forgotten without lifting the halt or removing the plugin.
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseMembers();
}

// --- the evil form ---

void CRVSpriteFightMarrowgastEvil::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    // Without an item the earlier values stay, unlike the heavy strike's setConfig, which falls
    // back to 0.
    if (!item) return;
    m_fTimeDelay = item->getFloat("fTimeDelay", 1, 0.0f);
    m_fTimeDelayWake = item->getFloat("fTimeDelayWake", 1, 0.0f);
    m_nAttackTargetLimitWake = item->getInt("nAttackTargetLimitWake", 1, 0);
    m_fAddFury = item->getFloat("fAddFury", 1, 0.0f);
}

int CRVSpriteFightMarrowgastEvil::volleySize(int targets, int limit) {
    // Five targets give 5 weapons with a limit of -1, 3 with a limit of 3 and none with 0; two
    // targets with a limit of 3 give 2.
    if (limit == -1) return std::max(targets, 0);
    if (limit < 1) return 0;
    return std::clamp(targets, 0, limit);
}

lua_CRVSpriteAI* CRVSpriteFightMarrowgastEvil::fightAttackThrownWeapon() {
    CRVSpriteTargetList* list = m_pTargetList;
    if (!list) return nullptr;
    const bool waking = isWaking();
    const float delay = std::max(waking ? m_fTimeDelayWake : m_fTimeDelay, 0.0f);
    const int limit = waking ? m_nAttackTargetLimitWake : m_nTargetLimit;
    if (limit < 1 && limit != -1) {
        ENGINE_ASSERT(false, "fightAttackThrownWeapon ! a volley needs a target limit of at least 1");
        return nullptr;
    }
    const int weapons = volleySize(static_cast<int>(list->count()), limit);
    // A new volley starts from the first target again, and the old one is stopped so that two
    // volleys do not advance the same counter.
    m_nWeaponCounter = 0;
    stopActionByTag(kVolleyTag);
    if (weapons < 1) return nullptr;
    // The component is held weakly because it runs the action itself, while the target list is
    // held strongly so that it lasts until the final throw.
    engine::WeakRef<CRVSpriteFightMarrowgastEvil> self(this);
    engine::RefPtr<CRVSpriteTargetList> targets(list);
    // The throw comes before the wait: three weapons with a delay of 0.2 s leave at about 0, 0.2
    // and 0.4 s.
    auto* step = engine::Sequence::create({engine::CallFunc::create([self, targets] {
                                               if (auto* evil = self.get())
                                                   evil->createWakeWeapon(targets.get());
                                           }),
                                           engine::DelayTime::create(delay)});
    engine::Action* volley = engine::Repeat::create(step, static_cast<unsigned>(weapons));
    volley->setTag(kVolleyTag);
    runAction(volley);
    // Null is returned even when a volley has started, because its weapons are made later by the
    // action; a caller gets no weapon to work on.
    return nullptr;
}

// The next weapon of the volley, on the next listed target (the last one
// takes any surplus), above it.
void CRVSpriteFightMarrowgastEvil::createWakeWeapon(CRVSpriteTargetList* list) {
    if (!list) {
        ENGINE_ASSERT(false, (std::string("createWakeWeapon") + " ! " + "should not be null").c_str());
        return;
    }
    // The counter moves on even if this throw finds no target, so a gap in the list uses up one
    // weapon of the volley.
    const int k = m_nWeaponCounter++;
    if (list->count() == 0) return;
    // With two targets, counters 0, 1 and 2 pick entries 0, 1 and 1. The empty list has to be
    // turned away first, since count minus one would have no valid entry.
    const unsigned index = std::min(static_cast<unsigned>(list->count() - 1), static_cast<unsigned>(k));
    lua_CRVSpriteAI* unit = list->get(index);
    if (!unit) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // The base version is named explicitly: a plain call would reach the override above and start
    // a new volley instead of making one weapon.
    lua_CRVSpriteAI* weapon = CRVSpriteFightHeavy::fightAttackThrownWeapon();
    if (!weapon) return;
    weapon->setPosition(unit->getPosition());
    weapon->setZOrder(unit->getZOrder() + 1);
}

void CRVSpriteFightMarrowgastEvil::fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightHeavy::fillFightParam(target, param);
    lua_CRVSpriteAI* unit = host();
    if (!unit || !isWaking()) return;
    auto* gas = dynamic_cast<CRVPluginHeavyMoQi*>(
        CRVUnitPluginServices::shared()->getPluginInTarget(kGasPlugin, unit));
    const int level = gas ? gas->getMagicGasLevel(target) : 0;
    if (level <= 0) return;
    // The level multiplies the attack: 100 to 120 at level 3 becomes 300 to 360. Level 1 changes
    // nothing, and level 0 or a missing plugin has already returned with the attack untouched.
    param.m_nMinAttack *= level;
    param.m_nMaxAttack *= level;
}

void CRVSpriteFightMarrowgastEvil::endFightActionNotify(int action) {
    CRVSpriteFightHeavy::endFightActionNotify(action);
    if (action != kWakeAction) return;
    if (lua_CRVSpriteAI* unit = host()) unit->updateWakeFury(m_fAddFury, true);
}

// A volley does not outlive the unit's life in the battle.
void CRVSpriteFightMarrowgastEvil::reset() {
    // Read before the base reset, so the decision rests on the state at entry. A reset made while
    // stopping leaves the volley running.
    const bool stopping = m_bStopping;
    CRVSpriteFightHeavy::reset();
    if (!stopping) {
        stopActionByTag(kVolleyTag);
        m_nWeaponCounter = 0;
    }
}

// --- the evil form's weapons ---

void CRVSpriteFightMarrowgastEvilWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_ptShakeFight = item->getPoint("ptShakeFight", 1, Point());
    m_ptShakeWake = item->getPoint("ptShakeWake", 1, Point());
    m_sEnergy = item->getString("sEnergy", "");
}

bool CRVSpriteFightMarrowgastEvilWeapon::isOwnerWaking() const {
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* owner = unit ? unit->getHost() : nullptr;
    return owner ? owner->isWaking() : isWaking();
}

void CRVSpriteFightMarrowgastEvilWeapon::changeFightAction() {
    CRVSpriteFightAI::changeFightAction();
    // The x part is cut to a whole shake level, while y is passed on unchanged.
    const Point& shake = isOwnerWaking() ? m_ptShakeWake : m_ptShakeFight;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share())
        map->runShakyByLevel(static_cast<int>(shake.x), shake.y);
}

void CRVSpriteFightMarrowgastEvilWeapon::targetAcceptFight(lua_CRVSpriteAI* target,
                                                           CRVSpriteFightParam& param) {
    CRVSpriteFightAI::targetAcceptFight(target, param);
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* owner = unit ? unit->getHost() : nullptr;
    if (!owner || !owner->isWaking() || m_sEnergy.empty()) return;
    lua_CRVSpriteAI* energy = CRVEnergyCreator::createEnergyToWeaponHost(this, m_sEnergy);
    if (!energy) return;
    const float turn = energy->getAttackDirection() == 1 ? -180.0f : 0.0f;
    // The random draw is scaled to between 0 and the full turn: with -180, a draw of 0 gives no
    // turn and 32767 a half turn. The draw is made even when the turn is 0.
    energy->setRotation(static_cast<float>(BF_rand()) / 32767.0f * turn);
}
