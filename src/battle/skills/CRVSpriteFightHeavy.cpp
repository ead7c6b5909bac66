/*
 * Extends each hit with effects driven by config keys, many of them built from a prefix and the
 * current action's name, so different attacks of one unit can behave differently. A hit runs
 * through targetAcceptFight, which wraps the base damage and then tries a push and a status, each
 * with its own section test and random roll. Shakes are handled once per target list, after its
 * hits. The section counters inherited from the base decide which effects are due, and reset must
 * run before a new attack for the shake numbering to start over.
 */
#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Point;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr int kPushTag = 1000001;
constexpr int kStatusRepel = 12;
constexpr int kStatusHalt = 23;

} // namespace

void CRVSpriteFightHeavy::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    // Reached with a valid item alone, so a null one keeps the earlier switches.
    m_bLastHeavy = item->getBool("bLastHeavy", 1, false);
    m_bNotGiveAwakening = item->getBool("bNotGiveAwakening", 1, false);
}

void CRVSpriteFightHeavy::reset() {
    CRVSpriteFightAI::reset();
    m_nShakeCount = 0;
}

std::string CRVSpriteFightHeavy::statusBaseName() const {
    // A wake shares one set of keys whatever action plays: "nStatus" becomes "nStatusWake".
    return isWaking() ? std::string("Wake") : getFightActionName();
}

bool CRVSpriteFightHeavy::isEnableInThisFightSection(const std::string& key) {
    CRVSpriteConfigItem* item = getConfigItem();
    const int number = getAttackSerialNum();
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such section
    // numbers count as disabled.
    if (!item || number < 0 || number >= 32) return false;
    // A mask of 5 (binary 101) enables sections 0 and 2.
    return (item->getPowerOf2(key, 1, 0) >> number) & 1u;
}

bool CRVSpriteFightHeavy::isEffectCount() const {
    // The counter runs down: of three sections the first has 3 left and the last has 1. A single
    // section passes both tests.
    return m_bLastHeavy ? m_nSectionsLeft == 1 : m_nSectionsLeft == m_nSectionCount;
}

// --- a hit ---

void CRVSpriteFightHeavy::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The switch has to go off before the base applies the damage and come back on after the push
    // and the status, so an early return between the two calls would leave the target without fury
    // from later hits.
    notGiveAwakening(target, true);
    CRVSpriteFightAI::targetAcceptFight(target, param);
    pushTarget(param);
    statusAttack(target);
    notGiveAwakening(target, false);
}

void CRVSpriteFightHeavy::notGiveAwakening(lua_CRVSpriteAI* target, bool flag) {
    if (m_bNotGiveAwakening && target) target->setIsGethitAwakening(!flag);
}

bool CRVSpriteFightHeavy::enablePush(lua_CRVSpriteAI* target) {
    return isEnableOtherActions(target);
}

float CRVSpriteFightHeavy::pushDistance(const Point& power, float distance, float forward) {
    // In front, x is the least push and y the distance to push the target out to. Power (1, 3)
    // moves a target at 2 tiles by max(1, 3 - 2) = 1, one at 1 tile by 2, and one at 5 tiles still
    // by 1. Negative powers give 0 here.
    if (forward >= 0) return std::max(std::max(power.x, 0.0f), std::max(power.y - distance, 0.0f));
    // Behind, the signs are mirrored and positive powers give 0. Power (-3, -1) moves a target at
    // 1 tile by min(1 - 3, -1) = -2, further away from the attacker's back.
    return std::min(std::min(distance + power.x, 0.0f), std::min(power.y, 0.0f));
}

void CRVSpriteFightHeavy::pushTarget(CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* target = param.m_pTarget;
    lua_CRVSpriteAI* attacker = param.m_pAttacker;
    CRVSpriteConfigItem* item = getConfigItem();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!target || !attacker || !item || !map) return;
    // These tests and the section test come before the roll; moving the roll ahead of them would
    // consume random numbers for pushes that cannot happen and shift later draws.
    if (target->isResistenceStatus(kStatusRepel) || !enablePush(target)) return;
    const std::string action = getFightActionName();
    if (!isEnableInThisFightSection("po2PushSection" + action)) return;
    const int level = levelOfHost();
    // -1 marks a missing key for this action; the general key then applies, and without that one
    // the push is certain.
    int chance = item->getInt("nPushProbability" + action, level, -1);
    if (chance < 0) chance = item->getInt("nPushProbability", level, 100);
    // The remainder is 0 to 99, so a chance of 100 passes for each draw and 0 for none.
    if (BF_rand() % 100 >= chance) return;
    const Point power = item->getPoint("ptPushPower" + action, level, Point());
    if (std::fabs(power.x) < kEpsilon && std::fabs(power.y) < kEpsilon) return;
    const float tile = map->getTileSize().width;
    // Guards the division that turns pixels into tiles below.
    if (tile <= 0) return;
    const Point a = attacker->getCollisionPos(0, Point(0.5f, 0.5f), true);
    const Point t = target->getCollisionPos(0, Point(0.5f, 0.5f), true);
    const float distance = std::hypot(t.x - a.x, t.y - a.y) / tile;
    const int direction = attacker->getAttackDirection();
    // Multiplying by the direction makes the offset relative to the facing: a target 100 pixels to
    // the left of an attacker with direction -1 is 100 in front.
    const float forward = (t.x - a.x) * static_cast<float>(direction);
    const float push = pushDistance(power, distance, forward);
    // Back from tiles to signed pixels: a push of 2 with 64-pixel tiles and direction -1 moves by
    // -128.
    const float move = push * tile * static_cast<float>(direction);
    if (std::fabs(move) < kEpsilon) return;
    // A new push replaces the one still running; otherwise both slides would move the target
    // together.
    target->stopActionByTag(kPushTag);
    // The closing callback holds this reference, so the unit outlives the slide.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    auto* slide = engine::EaseOut::create(engine::MoveBy::create(pushDuration(push), Point(move, 0)), 1.6f);
    // Runs after the slide because it has to see the position where the target came to rest.
    auto* settle = engine::CallFunc::create([keep] { keep->setFillGapAsBehindSortie(); });
    engine::Action* run = engine::Sequence::create({static_cast<engine::FiniteTimeAction*>(slide), settle});
    run->setTag(kPushTag);
    target->runAction(run);
}

// --- statuses ---

void CRVSpriteFightHeavy::statusAttack(lua_CRVSpriteAI* target) {
    if (!target || !isEffectCount()) return;
    CRVStatusParam* request = CRVStatusParam::create();
    // A failed roll or a missing key leaves kind at 0, which the next line takes as nothing to
    // apply.
    if (!getStatusParam(request, statusBaseName())) request->kind = 0;
    if (request->kind != 0) target->setStatus(request->kind, request);
}

// A chain deeper than the limit ends there: a cyclic chain of sure odds
// would otherwise never end.
bool CRVSpriteFightHeavy::getStatusParam(CRVStatusParam* request, const std::string& base, int depth) {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!request || !item) return false;
    const int level = levelOfHost();
    // The base is a key suffix, and so is the value of "sStatusNext": a value of "Burn" makes the
    // next step read "nStatusBurn", "nStatusOddsBurn" and so on.
    const int kind = item->getInt("nStatus" + base, level, 0);
    if (kind == 0) return false;
    // Each link rolls for itself, after its predecessor has succeeded: with odds of 50 on both,
    // the second status comes in a quarter of the hits.
    if (BF_rand() % 100 >= item->getInt("nStatusOdds" + base, level, 100)) return false;
    request->kind = kind;
    request->level = static_cast<int>(item->getFloat("fStatusLevel" + base, level, -1));
    request->time = item->getFloat("fStatusTime" + base, level, -1);
    const std::string next = item->getString("sStatusNext" + base, level, "");
    // Depth starts at 0, so links are built at depths 0 to 15 and the sixteenth ignores its
    // successor.
    if (!next.empty() && depth + 1 < kStatusChainLimit) {
        CRVStatusParam* chained = CRVStatusParam::create();
        // A link that fails its roll only cuts the chain here; the status already filled in still
        // counts.
        if (getStatusParam(chained, next, depth + 1)) request->next = chained;
    }
    request->host = host();
    return true;
}

bool CRVSpriteFightHeavy::haltTarget(lua_CRVSpriteAI* target, bool flag, int level) {
    lua_CRVSpriteAI* unit = host();
    // A dead target is left alone in both directions, so switching the halt off does nothing for
    // it either.
    if (!target || target->getHP() <= 0) return false;
    if (!flag) {
        target->stopStatus(kStatusHalt, unit);
        // The result tells whether a halt has begun, so ending one also returns false.
        return false;
    }
    CRVStatusParam* request = CRVStatusParam::create();
    request->level = level;
    request->host = unit;
    // The halt's source is this host, so that the halt off ends exactly it.
    request->src = unit;
    if (!target->setStatus(kStatusHalt, request)) return false;
    // The action changes after the status was accepted, so a refused halt leaves the target's
    // animation as it was.
    target->changeAction(23);
    return true;
}

// --- sections, shakes and cut-ins ---

void CRVSpriteFightHeavy::fightAttackList(CRVSpriteTargetList* list) {
    CRVSpriteFightAI::fightAttackList(list);
    checkShaking();
}

void CRVSpriteFightHeavy::checkShaking() {
    CRVSpriteConfigItem* item = getConfigItem();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!item || !isEnableInThisFightSection("po2AttackShake" + getFightActionName())) return;
    // Counts the enabled sections, before the critical test, so a shake skipped there still uses
    // up its number. The second enabled section reads "ptShakeTimingLevel_F2" and falls back to
    // the key without a suffix.
    const int n = ++m_nShakeCount;
    char key[64];
    std::snprintf(key, sizeof key, "ptShakeTimingLevel_F%d", n);
    const Point timing = item->getPoint(key, 1, item->getPoint("ptShakeTimingLevel", 1, Point()));
    // A timing x of 2 reserves the shake for critical hits; y carries the shake level.
    if (static_cast<int>(timing.x) == 2 && !m_bCritical) return;
    std::snprintf(key, sizeof key, "fShakeContinuedTime_F%d", n);
    const float duration = item->getFloat(key, 1, item->getFloat("fShakeContinuedTime", 1, -1));
    if (map) map->runShakyByLevel(static_cast<int>(timing.y), duration);
}

void CRVSpriteFightHeavy::checkAttackCutIn(lua_CRVSpriteAI* target) {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item || !item->getBool("bPauseAttack", 1, true)) return;
    const std::string name = getBlockName("sPauseAttack");
    lua_CRVSpriteAI* unit = host();
    // Without a configured name the inherited cut-in is used; with one it is replaced, not added
    // to.
    if (name.empty())
        CRVSpriteFightAI::checkAttackCutIn(target);
    else if (unit)
        unit->setCutIn(name, target);
}

// --- targets and weapons ---

void CRVSpriteFightHeavy::checkPreTargetFromEye() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    const Point rt = item ? item->getPoint("ptPreImpactRT", 1, Point()) : Point();
    // A zero upper corner means no impact box is configured, so the inherited search applies.
    if (!unit || (rt.x == 0 && rt.y == 0)) {
        CRVSpriteFightAI::checkPreTargetFromEye();
        return;
    }
    const Point lb = item->getPoint("ptPreImpactLB", 1, Point());
    CRVSpriteTargetList::SortParam request;
    request.priorityHero = m_bPriorityHero;
    request.priorityLocationMask = m_nPriorityLocation;
    request.armyMask = -1;
    request.npcMask = -1;
    CRVSpriteTargetList* list =
        unit->getTargetFromEyeEnlarge(&rt, lb.x == 0 && lb.y == 0 ? nullptr : &lb, m_nSortMode, &request);
    setPreTarget(list);
    if (list) {
        // Cleared first so that a position from an earlier target cannot remain when the first
        // unit is missing or dead.
        m_newTargetPos = Point();
        lua_CRVSpriteAI* first = list->get(0);
        if (first && first->getHP() > 0) checkNewTargetPos(first);
    }
}

void CRVSpriteFightHeavy::checkRealTargetFromEye() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return;
    const std::string base = statusBaseName();
    const Point rt = item->getPoint("ptImpactRT" + base, 1, Point());
    const Point lb = item->getPoint("ptImpactLB" + base, 1, Point());
    CRVSpriteTargetList::SortParam request;
    request.priorityHero = m_bPriorityHero;
    request.priorityLocationMask = m_nPriorityLocation;
    request.armyMask = -1;
    request.npcMask = -1;
    // Unlike the search before the attack, this one has no inherited fallback: zero corners become
    // null and the outcome replaces the target list even when it is null.
    setPreTarget(unit->getTargetFromEyeEnlarge(rt.x == 0 && rt.y == 0 ? nullptr : &rt,
                                               lb.x == 0 && lb.y == 0 ? nullptr : &lb, m_nSortMode,
                                               &request));
}

lua_CRVSpriteAI* CRVSpriteFightHeavy::fightAttackThrownWeapon() {
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::fightAttackThrownWeapon();
    fitWeapon(weapon, nullptr);
    return weapon;
}

lua_CRVSpriteAI* CRVSpriteFightHeavy::fightAttackThrownWeapon(lua_CRVSpriteAI* target) {
    // Calls the base version rather than the override above, so the weapon is placed once, at the
    // given target.
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::fightAttackThrownWeapon();
    fitWeapon(weapon, target);
    return weapon;
}

void CRVSpriteFightHeavy::fitWeapon(lua_CRVSpriteAI* weapon, lua_CRVSpriteAI* target) {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!weapon || !item) return;
    const int mode = item->getInt("nWeaponShotPos" + getFightActionName(), 1, 0);
    if (mode == 0) return;
    if (!target && m_pTargetList) target = m_pTargetList->get(0);
    if (!target) {
        // With nobody to aim at, the weapon goes to the position last worked out for a target.
        weapon->setPosition(m_newTargetPos);
        return;
    }
    // Mode 1 takes the target's own position and mode 2 the centre of its collision box; other
    // nonzero modes leave the place alone and affect the drawing order at most.
    if (mode == 1)
        weapon->setPosition(target->getPosition());
    else if (mode == 2)
        weapon->setPosition(target->getCollisionPos(0, Point(0.5f, 0.5f), false));
    // The weapon's own index is an offset from the target's order: 40 and 1 give 41. An index of 0
    // keeps the order unchanged.
    if (weapon->getZIndex() != 0) weapon->setZOrder(target->getZOrder() + weapon->getZIndex());
}
