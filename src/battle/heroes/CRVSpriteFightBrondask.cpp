/*
 * Runs two attacks as tagged action sequences on the host: a dash out and back, and a jump from
 * which missiles and a gun hit one locked target. The jump starts in changeFightAction(); its
 * sequence turns the sight on at the top, starts the fall after the hang and switches the sight
 * off after the landing. Meanwhile update() drives the gun, and missiles and gun both read
 * m_lockTarget and the damage shares that checkDamageBonus() must have split beforehand. Callbacks
 * hold weak references, so a step whose object is gone does nothing. An early end goes through
 * landNow() and stopSight().
 */
#include "src/battle/heroes/CRVSpriteFightBrondask.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::Point;

namespace {

constexpr int kFight = 1;
constexpr int kAttackTypeThrown = 5;
constexpr int kJumpUp = 0;
constexpr int kJumpShowFlags = 2;

// Without a map the size is a default one, so callers can do their arithmetic without a null
// check.
engine::Size tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}

} // namespace

// --- the charge ---

void CRVSpriteFightBrondask::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    // The second argument is a level: these values are read for level 1 whatever the host's level
    // is, and fall back to 0. With a null item the earlier values stay.
    m_fChargeFrame = item->getFloat("fChargeFrame", 1, 0.0f);
    m_fCacheFrame = item->getFloat("fCacheFrame", 1, 0.0f);
    m_fBackFrame = item->getFloat("fBackFrame", 1, 0.0f);
}

void CRVSpriteFightBrondask::fightAttackHostKen() {
    // The charge starts before the base attack so that the run and the blow go on together.
    if (m_nFightAction == kFight) charge();
    CRVSpriteFightHeavy::fightAttackHostKen();
}

void CRVSpriteFightBrondask::charge() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->startInAir();
    // The sign carries the direction: range 200 with direction -1 gives -200, so he runs 200 to
    // the left and the second move adds +200. The two relative moves cancel out, which brings him
    // back without storing a start point.
    const float distance = static_cast<float>(unit->getAttackRange() * unit->getAttackDirection());
    engine::WeakRef<lua_CRVSpriteAI> self(unit);
    engine::Action* run = engine::Sequence::create(
        {engine::EaseOut::create(
             engine::MoveBy::create(unit->getFrameToTimeWithRate(m_fChargeFrame), Point(distance, 0)), 4),
         engine::DelayTime::create(unit->getFrameToTimeWithRate(m_fCacheFrame)),
         engine::EaseSineInOut::create(
             engine::MoveBy::create(unit->getFrameToTimeWithRate(m_fBackFrame), Point(-distance, 0))),
         engine::CallFunc::create([self] {
             if (lua_CRVSpriteAI* hero = self.get()) hero->endInAir();
         })});
    run->setTag(kChargeTag);
    // The new run is not on the host yet, so this stop can reach just an older charge with the
    // same tag.
    unit->stopActionByTag(kChargeTag);
    unit->runAction(run);
}

// A charge cut short leaves him out of the air.
void CRVSpriteFightBrondask::reset() {
    // Read before the base reset, so that the choice at the end rests on the state at entry even
    // if the base changes the flag.
    const bool stopping = m_bStopping;
    CRVSpriteFightHeavy::reset();
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // A charge still found under its tag has not reached its closing callback, so endInAir() must
    // be called here. A finished charge is no longer found and has already made that call.
    if (unit->getActionByTag(kChargeTag)) {
        unit->stopActionByTag(kChargeTag);
        unit->endInAir();
    }
    if (stopping) unit->setFillGap(true);
}

// --- the wake: set-up and life cycle ---

void CRVSpriteFightBrondaskWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightMultiBarrel::setConfig(item);
    if (!item) return;
    m_fJumpFrame = item->getFloat("fJumpFrame", 1, 0.0f);
    m_fHangFrame = item->getFloat("fHangFrame", 1, 0.0f);
    m_fDownFrame = item->getFloat("fDownFrame", 1, 0.0f);
    // The two "Bonus" entries, this one and fGunBonus, are shares of the attack factor.
    // checkDamageBonus() turns them into m_fLastBonus and m_fGunBonus.
    m_fLastShare = item->getFloat("fLastBonus", 1, 0.0f);
    m_nLastComboNum = item->getInt("nLastComboNum", 1, 0);
    m_fGunTime = item->getFloat("fGunTime", 1, 0.0f);
    m_fGunTimeLoop = item->getFloat("fGunTimeLoop", 1, 0.0f);
    m_nGunComboNum = item->getInt("nGunComboNum", 1, 0);
    m_fGunShare = item->getFloat("fGunBonus", 1, 0.0f);
    m_fMissileAngle = item->getFloat("fMissileAngle", 1, 0.0f);
}

void CRVSpriteFightBrondaskWake::reset() {
    CRVSpriteFightMultiBarrel::reset();
    // Has to come while m_bJumping and m_ptJumpStart still describe the jump; it does nothing if
    // he is already down.
    landNow();
    m_nDestroyed = 0;
    m_bStatusGiven = false;
    m_bSightOn = false;
    m_bActionEnded = false;
    m_nGunShotsLeft = 0;
    m_fGunClock = 0;
    m_bFirstGunFired = false;
    m_lockTarget = HeldUnit();
    stopSight();
    if (lua_CRVSpriteAI* unit = host()) {
        // Needed besides landNow(), which returns early once he has landed: the jump's sequence is
        // then still waiting to switch the sight off and would reach into the next attack.
        unit->stopActionByTag(kJumpTag);
        unit->stopActionByTag(kFallTag);
    }
}

// Everything the wake started stops: the jump and the fall (he comes down
// where he jumped from), the sight, the gun and the lock.
void CRVSpriteFightBrondaskWake::interrupt() {
    CRVSpriteFightMultiBarrel::interrupt();
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kJumpTag);
        unit->stopActionByTag(kFallTag);
    }
    landNow();
    stopSight();
    m_nGunShotsLeft = 0;
    m_lockTarget = HeldUnit();
}

void CRVSpriteFightBrondaskWake::landNow() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bJumping || !unit) return;
    // Cleared first, so a second call returns at the guard and endInAir() is not repeated. Just
    // the height is restored: cut at (260, 190) after a start at (300, 100), he lands at (260,
    // 100).
    m_bJumping = false;
    unit->stopActionByTag(kJumpTag);
    unit->stopActionByTag(kFallTag);
    unit->setPosition(Point(unit->getPosition().x, m_ptJumpStart.y));
    unit->endInAir();
}

void CRVSpriteFightBrondaskWake::onExit() {
    CRVSpriteFightMultiBarrel::onExit();
    // An exit while m_bIsEnter is set keeps the lock and both sight effects.
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseMembers();
}

void CRVSpriteFightBrondaskWake::releaseMembers() {
    m_lockTarget = HeldUnit();
    m_sightEffect1.release();
    m_sightEffect2.release();
}

// --- the jump ---

void CRVSpriteFightBrondaskWake::changeFightAction() {
    // The base goes first, so the attack type and the fill gap that instantMove() sets are the
    // values that remain.
    CRVSpriteFightMultiBarrel::changeFightAction();
    instantMove();
}

void CRVSpriteFightBrondaskWake::instantMove() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_nAttackType = kAttackTypeThrown;
    // Taken before any movement. The fall, landNow() and the missiles' aim without a target all
    // measure from this point.
    m_ptJumpStart = unit->getPosition();
    const float jump = unit->getFrameToTimeWithRate(m_fJumpFrame);
    const float hang = unit->getFrameToTimeWithRate(m_fHangFrame);
    m_fFallTime = unit->getFrameToTimeWithRate(m_fDownFrame);
    // A negative count from the configuration becomes 0, which keeps update() from firing.
    m_nGunShotsLeft = std::max(m_nGunComboNum, 0);
    m_fGunClock = 0;
    m_bFirstGunFired = false;
    const engine::Size tile = tileSize();
    const float back = -tile.width * static_cast<float>(unit->getAttackDirection());
    engine::WeakRef<CRVSpriteFightBrondaskWake> self(this);
    // Wraps a member function as a sequence step that is skipped if the wake no longer exists.
    auto call = [self](void (CRVSpriteFightBrondaskWake::*step)()) {
        return engine::CallFunc::create([self, step] {
            if (CRVSpriteFightBrondaskWake* wake = self.get()) (wake->*step)();
        });
    };
    // With a tile of 80 by 60 and direction 1 he ends 80 behind and 90 above the start, with an
    // arc of 30 laid over the path. The fall runs as an action of its own while this sequence
    // waits for the fall time plus one second: with a fall of 0.3 s the sight goes off 1.3 s after
    // chargeDown(), about a second after he lands.
    engine::Action* run = engine::Sequence::create(
        {engine::EaseSineInOut::create(
             engine::JumpBy::create(jump, Point(back, 1.5f * tile.height), 0.5f * tile.height, 1)),
         call(&CRVSpriteFightBrondaskWake::sight), engine::DelayTime::create(std::max(0.0f, hang)),
         call(&CRVSpriteFightBrondaskWake::chargeDown), engine::DelayTime::create(m_fFallTime + 1),
         call(&CRVSpriteFightBrondaskWake::stopSight)});
    run->setTag(kJumpTag);
    unit->stopActionByTag(kJumpTag);
    unit->runAction(run);
    unit->startInAir();
    unit->setFillGap(true);
    unit->addJumpEffect(CRVJumpParam::create(kJumpUp, kJumpShowFlags));
    m_bJumping = true;
}

void CRVSpriteFightBrondaskWake::chargeDown() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    engine::WeakRef<CRVSpriteFightBrondaskWake> self(this);
    // Moves to an absolute height but keeps the current x, so he reaches the ground line he left
    // from wherever the jump took him. The host leaves the air before endJumping() may declare the
    // action over.
    engine::Action* fall = engine::Sequence::create(
        {engine::EaseOut::create(
             engine::MoveTo::create(m_fFallTime, Point(unit->getPosition().x, m_ptJumpStart.y)), 1.8f),
         engine::CallFunc::create([self] {
             auto* wake = self.get();
             if (lua_CRVSpriteAI* hero = wake ? wake->host() : nullptr) hero->endInAir();
         }),
         engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->endJumping();
         })});
    fall->setTag(kFallTag);
    unit->runAction(fall);
}

// The animation and the jump can end in either order, and the later one clears
// m_bPlayingFightAction. If the animation ends at 2.0 s and he lands at 2.4 s, this call just
// records the end and endJumping() clears the flag at 2.4 s. If he lands first, endJumping()
// returns early and the flag is cleared here.
void CRVSpriteFightBrondaskWake::endFightActionNotify(int) {
    m_bActionEnded = true;
    if (!m_bJumping) m_bPlayingFightAction = false;
}

void CRVSpriteFightBrondaskWake::endJumping() {
    m_bJumping = false;
    if (!m_bActionEnded) return;
    m_bPlayingFightAction = false;
    m_bActionEnded = false;
}

// --- the sight ---

lua_CRVSpriteAI* CRVSpriteFightBrondaskWake::livingTarget() const {
    // The lock may still hold a unit with no HP left; callers get null for it and fall back as if
    // nothing were locked.
    lua_CRVSpriteAI* target = m_lockTarget.get();
    return target && target->getHP() > 0 ? target : nullptr;
}

void CRVSpriteFightBrondaskWake::sight() {
    checkRealTargetFromEye();
    sightAgain();
    observeMissiles(true);
}

void CRVSpriteFightBrondaskWake::observeMissiles(bool on) {
    if (on) {
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(CRVSpriteFightBrondaskWake::missileDestroy), notification::WeaponDeath,
            nullptr);
    } else if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) {
        // existing() can return null, and then there is no registration to take back.
        center->removeObserver(this, notification::WeaponDeath);
    }
}

void CRVSpriteFightBrondaskWake::checkRealTargetFromEye() {
    // A living target is kept, so the lock does not jump between units during the wake. Otherwise
    // the first unit with HP wins, with the pre-target list searched before the target list: with
    // a dead unit and A in the first and B in the second, A is locked. If nobody qualifies the
    // lock stays empty.
    if (!livingTarget()) {
        CRVSpriteFightMultiBarrel::checkRealTargetFromEye();
        m_lockTarget = HeldUnit();
        for (CRVSpriteTargetList* list : {getPreTarget(), getTargetList()}) {
            const unsigned count = list ? list->count() : 0;
            for (unsigned i = 0; i < count && !m_lockTarget.get(); ++i)
                if (lua_CRVSpriteAI* unit = list->get(i); unit && unit->getHP() > 0)
                    m_lockTarget = HeldUnit::of(unit);
            if (m_lockTarget.get()) break;
        }
    }
    sightAgain();
}

void CRVSpriteFightBrondaskWake::sightAgain() {
    lua_CRVSpriteAI* target = livingTarget();
    lua_CRVSpriteAI* unit = host();
    if (!target || !unit) return;
    // The old pair goes first, so repeated calls, such as the two that sight() causes, leave one
    // pair of effects.
    removeSight();
    m_sightEffect2.keep(unit->addPlugin(unit, nullptr, target, "Brondask_WakeEffect2"));
    m_sightEffect1.keep(unit->addPlugin(unit, nullptr, target, "Brondask_WakeEffect1"));
    // Multiplies the scale the effect came with: 0.8 becomes 24.
    if (Lua_ArmSprite* effect = m_sightEffect1.get()) effect->setScaleY(effect->getScaleY() * 30);
    m_bSightOn = true;
}

void CRVSpriteFightBrondaskWake::removeSight() {
    m_sightEffect2.remove();
    m_sightEffect1.remove();
}

void CRVSpriteFightBrondaskWake::stopSight() {
    // Also runs when no sight was shown, since reset() calls it unconditionally. The lock is left
    // alone, so the gun and later missiles keep their target.
    removeSight();
    m_bSightOn = false;
    observeMissiles(false);
}

// --- the shares of the damage ---

void CRVSpriteFightBrondaskWake::checkDamageBonus() {
    CRVSpriteFightMultiBarrel::checkDamageBonus();
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Splits the attack factor so that the parts add up to it. With factor 2, gun share 0.2 over 4
    // shots, last share 0.3 and 5 combos left, the last salvo gets 0.6, each shot 0.1 and each
    // combo salvo (2 - 0.4 - 0.6) / 5 = 0.2; together 0.6 + 0.4 + 1.0 = 2. The divisor is the
    // number of combos left, so the sum holds when this runs before a combo is spent.
    const float factor = unit->getAttackFactor();
    m_fLastBonus = m_fLastShare * factor;
    m_fGunBonus = m_nGunComboNum > 0 ? factor * m_fGunShare / static_cast<float>(m_nGunComboNum) : 0.0f;
    m_fComboBonus = m_nCombosLeft > 0
                        ? (factor - factor * m_fGunShare - m_fLastBonus) / static_cast<float>(m_nCombosLeft)
                        : 0.0f;
    m_fDamageBonus = m_fComboBonus;
}

// --- the missiles ---

lua_CRVSpriteAI* CRVSpriteFightBrondaskWake::fightAttackThrownWeapon() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !map) return nullptr;
    lua_CRVSpriteAI* target = livingTarget();
    const engine::Size tile = map->getTileSize();
    const float direction = static_cast<float>(unit->getAttackDirection());
    // With no living target the missiles go to a point three tiles ahead of where the jump began,
    // not of where he hangs now.
    const Point aim = target ? target->getPlugInPositionInNode(2, map)
                             : Point(m_ptJumpStart.x + 3 * tile.width * direction, m_ptJumpStart.y);
    float angle = unit->transNumByAttackDir(m_fMissileAngle);
    // The base reads the bonus for each missile it makes, so the field is lent to this salvo and
    // put back after the loop.
    const float saved = m_fDamageBonus;
    const bool combo = m_nCombosLeft > 0;
    // A combo salvo is two missiles with half the combo bonus each, and c alternates between the
    // index pairs: with 6 combos in total, 6 left gives indices 1 and 2, 5 left gives 3 and 4. The
    // last salvo with m_nLastComboNum 8 has 12 missiles, each with a twelfth of m_fLastBonus.
    const int n = combo ? 2 : std::max(m_nLastComboNum + 4, 0);
    const int c = combo ? (m_nComboTotal - m_nCombosLeft) % 2 : 0;
    m_fDamageBonus = combo ? m_fComboBonus / 2 : (n > 0 ? m_fLastBonus / static_cast<float>(n) : 0.0f);
    lua_CRVSpriteAI* last = nullptr;
    for (int i = n * c + 1; i <= n * c + n; ++i) {
        lua_CRVSpriteAI* weapon = CRVSpriteFightMultiBarrel::fightAttackThrownWeapon();
        if (!weapon) continue;
        adjustWeaponPos(weapon, aim, i);
        // One draw decides both size and sign, and the angle carries over to the next missile.
        // From 20 degrees, a draw of 45 gives 20 - 10 = 10; a following draw of 12 gives 10 + 15 =
        // 25. A start angle of 0 stays 0.
        const int draw = BF_rand();
        const float m = draw % 100 > 29 ? 0.5f : 1.5f;
        const float s = draw % 2 == 1 ? -1.0f : 1.0f;
        angle = angle + s * angle * m;
        weapon->setRotation(angle);
        if (target) {
            // The destination is given in the target's own space here, and in the map's space when
            // there is no target.
            const Point inTarget = target->getPlugInPositionInNode(2, target);
            weapon->setMoveDestn(target, &inTarget, nullptr, 0);
        } else {
            weapon->setMoveDestn(map, &aim, nullptr, 0);
        }
        weapon->setTargetSprite(nullptr);
        weapon->addTargetSprite(target);
        last = weapon;
    }
    m_fDamageBonus = saved;
    return last;
}

// The combo's missiles and the last salvo's first four leave from the
// shoot points; the rest of the last salvo comes in from the screen's edge
// and top. Half of the extra missiles, at least one, span the edge.
void CRVSpriteFightBrondaskWake::adjustWeaponPos(lua_CRVSpriteAI* weapon, const Point& aim, int index) {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!weapon || !unit || !map) return;
    (void)aim;
    if (m_nCombosLeft > 0 || index < 5) {
        const Point inHost = unit->getShootPoint(index) ? unit->getShootPointPosition(unit, index) : Point();
        weapon->setPosition(map->convertToNodeSpace(unit->convertToWorldSpace(inHost)));
        return;
    }
    // With m_nLastComboNum 8, h is 4 and a step is 4.5 / 4 tile widths, or 90 for a tile of 80.
    // Index 5 (k = 1) starts 90 below the corner and index 8 at 360 below; index 9 (k = 5) starts
    // 90 along the top and index 12 at 360. The lower bound of 1 avoids a division by zero for
    // small counts.
    const int h = std::max(m_nLastComboNum / 2, 1);
    const int k = index - 4;
    const float w = map->getTileSize().width;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    Point start(m_nDirection < 1 ? window.width : 0.0f, window.height);
    const float step = w * 4.5f / static_cast<float>(h);
    if (h < k)
        start.x += unit->getAttackDirection() == 1 ? step * static_cast<float>(k - h)
                                                   : step * static_cast<float>(h - k);
    else
        start.y -= step * static_cast<float>(k);
    weapon->setPosition(map->convertToNodeSpace(start));
}

Point CRVSpriteFightBrondaskWake::getTurnPoint(engine::Node* node, const Point& point) {
    ENGINE_ASSERT(node != nullptr, "target is null");
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    lua_CRVSpriteAI* unit = host();
    if (!node || !map || !unit) return Point();
    // Both points are brought into map space before the midpoint is taken: (600, 200) and (200,
    // 100) give (400, 150).
    const Point inMap = map->convertToNodeSpace(node->convertToWorldSpace(point));
    const Point from = getPosInMap(unit);
    return Point((inMap.x + from.x) / 2, (inMap.y + from.y) / 2);
}

// --- the gun ---

void CRVSpriteFightBrondaskWake::update(float dt) {
    CRVSpriteFightMultiBarrel::update(dt);
    lua_CRVSpriteAI* unit = host();
    if (!m_bActive || m_nGunShotsLeft <= 0 || !unit) return;
    // The clock follows the host's animation rate. With m_fGunTime 0.5, m_fGunTimeLoop 0.25, rate
    // 2 and dt 0.0625 it grows by 0.125 an update, so the first shot comes on the 4th update and
    // the next ones every 2nd. Setting it to 0 drops any excess, and an update fires at most once.
    m_fGunClock += dt * unit->getAnimationRate();
    if (m_fGunClock < (m_bFirstGunFired ? m_fGunTimeLoop : m_fGunTime)) return;
    gunAttack();
    // The shot is spent even if gunAttack() found no living target.
    --m_nGunShotsLeft;
    m_fGunClock = 0;
    m_bFirstGunFired = true;
}

void CRVSpriteFightBrondaskWake::gunAttack() {
    lua_CRVSpriteAI* target = livingTarget();
    lua_CRVSpriteAI* unit = host();
    if (!target || !unit) return;
    // Holds the target until the hit is fully handled, in case the hit drops other references to
    // it.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    checkCritical();
    CRVSpriteFightParam param;
    param.m_pTarget = target;
    param.m_pAttacker = unit;
    // The gun's share is worked into the attack range, which is why m_fBonusFactor below is 1.
    // Attack 30 to 50 with a bonus of 0.1 gives 3 to 5; a result that rounds to 0 is raised to 1,
    // and the maximum is kept from falling below the minimum.
    param.m_nMinAttack = std::max(1, roundHalfAway(static_cast<float>(unit->getMinAp()) * m_fGunBonus));
    param.m_nMaxAttack =
        std::max(param.m_nMinAttack, roundHalfAway(static_cast<float>(unit->getMaxAp()) * m_fGunBonus));
    param.m_bPlainRate = 1;
    param.m_bSkillHit = 1;
    param.m_bCritical = getCritical();
    param.m_fBonusFactor = 1.0f;
    param.m_fLabelScale = 1.0f;
    targetAcceptFight(target, param);
}

// --- destroyed missiles ---

void CRVSpriteFightBrondaskWake::missileDestroy(engine::Object* object) {
    auto* missile = dynamic_cast<lua_CRVSpriteAI*>(object);
    lua_CRVSpriteAI* unit = host();
    // The notification is not limited to this wake, so other hosts' weapons and this host's other
    // weapons are filtered out before counting.
    if (!missile || !unit || missile->getHost() != unit || missile->getName() != m_sWeaponName) return;
    ++m_nDestroyed;
    lua_CRVSpriteAI* target = livingTarget();
    // Fury and status hang on the first missile alone: if the target is dead at that moment, later
    // missiles do not make up for it. The flag is set even when the configured status is 0.
    if (m_nDestroyed == 1 && target && !m_bStatusGiven) {
        CRVSpriteConfigItem* item = getConfigItem();
        const int level = levelOfHost();
        unit->updateWakeFury(item ? item->getFloat("fAddFury", level, 0.0f) : 0.0f, true);
        const int kind = item ? item->getInt("nStatusOnce", level, 0) : 0;
        if (kind > 0) {
            CRVStatusParam* request = CRVStatusParam::create();
            request->kind = kind;
            request->host = unit;
            request->time = item->getFloat("fStatusTimeOnce", level, -1.0f);
            target->setStatus(kind, request);
        }
        m_bStatusGiven = true;
    }
    // stopSight() also removes this observer, so counting ends here unless the sight is started
    // again.
    if (m_nDestroyed == kSightMissiles) stopSight();
}
