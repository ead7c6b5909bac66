/*
 * Deals a heavy strike with splash damage, and runs a wake that first pulls targets in and then
 * hurls them away. The strike hooks into targetAcceptFight and spreads part of the damage after
 * the main hit. In the wake, the tree waits for the inhale time and calls inhaleAround, whose
 * pulls are timed to end with the attack's hit; that hit goes through targetAcceptFight to
 * shockTarget, and the landing calls shockTargetEnd. m_inhaled remembers the pulled units so that
 * reset and interrupt can stop them.
 */
#include "src/battle/heroes/CRVSpriteFightTolmeric.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroEase.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::Point;

// --- the heavy strike ---

void CRVSpriteFightTolmeric::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_ptSplashRadius = item->getPoint("ptSplashRadius", 1, Point());
    m_fSplashDamageBonus = item->getFloat("fSplashDamageBonus", 1, 0.0f);
    m_nSplashNum = item->getInt("nSplashNum", 1, 0);
}

void CRVSpriteFightTolmeric::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The main hit may cost the target its last other reference, and the splash still needs its
    // position.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    checkSplashDamage(target, param);
}

// A plain hit of "fSplashDamageBonus" of the damage dealt (at least 1) on
// the living units in the area around the target, in list order, until
// "nSplashNum" are hit; the count is checked after each hit.
void CRVSpriteFightTolmeric::checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    CRVQueryMap* query = CRVQueryMap::current();
    if (!target || !eye || !query) return;
    Point lower;
    Point upper;
    target->getAreaFromCollision(lower, upper, m_ptSplashRadius, 0.5f, false);
    // The host's own query factor decides which units the splash can reach.
    const QueryFactor filter = *eye;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keepList(list);
    query->querySpriteByPixel(lower, upper, list, filter);
    if (list->count() == 0) return;
    CRVSpriteFightParam splash;
    splash.m_pAttacker = unit;
    splash.m_bAttackDamage = 0;
    // Taken from param after the main hit, so it starts from the damage value that hit left there.
    // With a bonus of 0.3, damage 1000 gives 300, and damage 2 gives 0.6, which is cut to 0 and
    // raised to 1.
    splash.m_nFixedAddition =
        std::max(1, static_cast<int>(static_cast<float>(param.m_nDamage) * m_fSplashDamageBonus));
    int splashed = 0;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* other = list->get(i);
        // The main target lies in its own area and has had its hit already, so it is left out.
        if (!other || other->getHP() <= 0 || other == target) continue;
        engine::RefPtr<lua_CRVSpriteAI> keepOther(other);
        splash.m_pTarget = other;
        ++splashed;
        other->acceptFight(&splash);
        if (splashed >= m_nSplashNum) break;
    }
}

// --- the wake ---

CRVSpriteFightTolmericWake::~CRVSpriteFightTolmericWake() {
    // Only forgets the units; running pulls are left to themselves.
    clearInhaleTargets();
}

void CRVSpriteFightTolmericWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fInhaleTime = item->getFloat("fInhaleTime", 1, 0.0f);
    m_fStatusTime = item->getFloat("fStatusTime", 1, 0.0f);
    m_nStatusAfterFall = item->getInt("nStatusAfterFall", 1, 0);
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightTolmericWake::initPlayFightActionBTNode() {
    using namespace BehaviorTree;
    using Agent = CRVSpriteFightTolmericWake;
    auto* node = new SequentialNode();
    node->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeFightAction(); }))
        ->addChild(new WaitForSignalFunctionEx<Agent>(
            [](Agent* a, float& start, float& accumulated, float& threshold) {
                // Set afresh at each evaluation, so DelayBySpeed measures against the configured
                // inhale time.
                threshold = a->getInhaleTime();
                return a->DelayBySpeed(start, accumulated, threshold);
            }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->inhaleAround(); }));
    return node;
}

float CRVSpriteFightTolmericWake::getTimeToHit() const {
    // An attack frame at 1.2 seconds, with the clock at 10.5 and the fight begun at 10.0, leaves
    // 0.7. The value turns zero or negative once the frame is reached.
    return m_fAttackFrameTime - (m_fClock - m_fLastFightTime);
}

// The first "nAttackTargetLimit" targets (-1: none) that can be moved. A
// pull needs time before the hit: at or after the attack frame nobody is
// pulled.
void CRVSpriteFightTolmericWake::inhaleAround() {
    CRVSpriteTargetList* list = m_pTargetList;
    if (!list) return;
    // For a pull to happen, the inhale wait has to end before the attack frame. Where asserts are
    // compiled out, the attack goes on without pulling.
    if (getTimeToHit() <= 0) {
        ENGINE_ASSERT(false,
                      "inhaleAround ! fInhaleTime is not shorter than the hit's delay, nobody is pulled");
        return;
    }
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    const unsigned count = list->count();
    // The limit counts list entries, not successful pulls: with a limit of 3 and five targets only
    // the first three are looked at, and one of them that can't be moved is not replaced by the
    // fourth.
    const unsigned limit = m_nTargetLimit < 0 ? 0u : std::min(count, static_cast<unsigned>(m_nTargetLimit));
    for (unsigned i = 0; i < limit; ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (isEnableInhale(unit)) inhaleTarget(unit);
    }
}

bool CRVSpriteFightTolmericWake::isEnableInhale(lua_CRVSpriteAI* unit) const {
    return unit && unit->getEnableMove() && isEnableOtherActions(unit);
}

// Pulled to the edge of Tolmeric facing it, arriving with the hit.
void CRVSpriteFightTolmericWake::inhaleTarget(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* self = host();
    const float t = getTimeToHit();
    if (!self || !unit || t <= 0) return;
    const bool held = std::any_of(m_inhaled.begin(), m_inhaled.end(),
                                  [unit](const HeldUnit& h) { return h.get() == unit; });
    // The cap stops only new units; one already in the list can still have its pull renewed.
    if (!held && m_inhaled.size() >= kInhaleLimit) return;
    const float x = self->getCollisionPosByDir(0, Point(1, 0.5f), self->getDirectionToTarget(unit)).x;
    // Two MoveBy actions on one unit would add up and carry it past the edge, so the old pull ends
    // before the new one starts.
    unit->stopActionByTag(kPullTag);
    // Sideways only: with the edge at 300 and the unit at 520 it moves by -220 over the time left,
    // its height unchanged.
    engine::Action* pull = engine::MoveBy::create(t, Point(x - unit->getPositionX(), 0));
    pull->setTag(kPullTag);
    unit->runAction(pull);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(1, t * 0.5f);
    // Added once per unit, so a renewed pull leaves no duplicate behind.
    if (!held) m_inhaled.push_back(HeldUnit::of(unit));
}

void CRVSpriteFightTolmericWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    // Runs after the hit has been dealt; shockTarget makes its own check of whether the unit can
    // still be moved.
    shockTarget(target);
}

// Hurled 1.6, 1.9, 2.2 or 2.5 tile widths in Tolmeric's attack direction
// onto its ground line, halted and slowed until it lands.
void CRVSpriteFightTolmericWake::shockTarget(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* self = host();
    if (!self || !isEnableInhale(unit)) return;
    // Drawn after the check, so a unit that can't be thrown uses up nothing from the battle
    // generator. With tiles 100 wide, a % 4 = 2 gives a distance of 220, and b % 5 = 3 then a
    // height of 242.
    const int a = BF_rand();
    const int b = BF_rand();
    const float distance = battleTileSize().width * (1.6f + 0.3f * static_cast<float>(a % 4));
    const float height = distance * (0.8f + 0.1f * static_cast<float>(b % 5));
    const Point destination(unit->getPositionX() + (self->getAttackDirection() == 1 ? distance : -distance),
                            unit->getGroundHeight());
    haltTarget(unit, true, 0);
    // Lowered by a fixed amount that shockTargetEnd adds back, so other changes made to the factor
    // during the flight are kept.
    unit->setActionRateFactor(unit->getActionRateFactor() - kThrowSlowdown);
    unit->changeAction(kHitAction);
    // A pull still running would move the unit sideways during the jump and spoil its landing
    // point.
    unit->stopActionByTag(kPullTag);
    // The flight belongs to the unit and may outlast the attack, so the callbacks hold the wake
    // itself. The unit is kept as a HeldUnit and looked up again on landing; if it is gone,
    // nothing is done.
    engine::RefPtr<CRVSpriteFightTolmericWake> wake(this);
    const HeldUnit thrown = HeldUnit::of(unit);
    engine::Action* flight =
        engine::Sequence::create({heroEaseInOut(engine::JumpTo::create(0.4f, destination, height, 1), 0.65f),
                                  engine::CallFunc::create([thrown] {
                                      if (lua_CRVSpriteAI* u = thrown.get())
                                          u->addJumpEffect(CRVJumpParam::create(1, 2));
                                  }),
                                  engine::CallFunc::create([wake, thrown] {
                                      if (lua_CRVSpriteAI* u = thrown.get()) wake->shockTargetEnd(u);
                                  })});
    unit->runAction(flight);
}

void CRVSpriteFightTolmericWake::shockTargetEnd(engine::Node* node) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node);
    if (!unit) return;
    // Undoes the slowdown and the halt from shockTarget before the status after the fall is set,
    // so the two halves must stay in step.
    unit->setActionRateFactor(unit->getActionRateFactor() + kThrowSlowdown);
    unit->setFillGapAsBehindSortie();
    haltTarget(unit, false, 0);
    CRVStatusParam* request = CRVStatusParam::create();
    request->time = m_fStatusTime;
    request->host = nullptr;
    unit->setStatus(m_nStatusAfterFall, request);
}

void CRVSpriteFightTolmericWake::clearInhaleTargets() {
    m_inhaled.clear();
}

void CRVSpriteFightTolmericWake::clearInhaleTargetsAndStop() {
    // A held unit may be gone by now, hence the lookup before its pull is stopped.
    for (const HeldUnit& held : m_inhaled)
        if (lua_CRVSpriteAI* unit = held.get()) unit->stopActionByTag(kPullTag);
    m_inhaled.clear();
}

void CRVSpriteFightTolmericWake::reset() {
    CRVSpriteFightHeavy::reset();
    clearInhaleTargetsAndStop();
}

void CRVSpriteFightTolmericWake::interrupt() {
    clearInhaleTargetsAndStop();
}

void CRVSpriteFightTolmericWake::onExit() {
    // Unlike reset and interrupt, this forgets the units without stopping their pulls, and only
    // while the flag is off.
    if (!lua_CRVParallaxNode::m_bIsEnter) clearInhaleTargets();
    CRVSpriteFightHeavy::onExit();
}
