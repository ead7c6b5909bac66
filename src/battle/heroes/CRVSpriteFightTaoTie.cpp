/*
 * Drives an attack that is either a suck or a heavy melee hit, as checkFightAction() decides
 * before onRealFight() acts on it. In a suck each target gets a chain of hits that runs on this
 * module, and, if it can be moved, a pull that runs on the target itself. Each hit may turn into a
 * swallow, where a proxy flies to the mouth in the unit's place. Units can return to the pool at
 * any time, so delayed steps look them up again by identity. Breaking off has to undo pulls and
 * halts on the units, not just state kept here.
 */
#include "src/battle/heroes/CRVSpriteFightTaoTie.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/army/CRVActionProxy.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

constexpr int kActionFight = 1;
constexpr int kActionStandby = 2;
constexpr int kActionRun = 5;
constexpr int kStatusHalt = 23;
constexpr int kNpcTypeBoss = 5;
constexpr int kShakeLevel = 3;
constexpr float kFightShakeTime = 0.3f;
constexpr float kSuckShakeExtra = 0.25f;
constexpr float kSwallowScale = 0.5f;
constexpr float kSwallowTurn = 630;

CRVSpriteFightTaoTie* taoTie(Agent* a) {
    // The cast is unchecked, so the tree nodes using it must run with a TaoTie as their agent.
    return static_cast<CRVSpriteFightTaoTie*>(a);
}

// Odds in percent against one draw of the battle generator.
bool percentRoll(int odds) {
    // A draw of 8000 gives about 24.4 and passes at odds of 25, while 8192 gives just over 25 and
    // fails. Each call uses up one draw even at odds of 0, so adding or moving a roll shifts the
    // draws that follow it.
    return static_cast<float>(BF_rand()) / 32767.0f * 100.0f < static_cast<float>(odds);
}

} // namespace

CRVSpriteFightTaoTie::~CRVSpriteFightTaoTie() {
    clearInhaleTargets();
}

void CRVSpriteFightTaoTie::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    // Without an item the defaults stay, and a hit count of 0 means a suck that pulls but never
    // hits or swallows.
    if (!item) return;
    m_fSuckFrame = item->getFloat("fSuckFrame", 1, 0.0f);
    m_nSuckAttackCount = std::min(item->getInt("nSuckAttackCount", 1, 0), kMaxSuckHits);
    m_fSuckBonus = item->getFloat("fSuckBonus", 1, 0.0f);
    m_nSuckSwallowOdds = item->getInt("nSuckSwallowOdds", 1, 0);
    m_fDamageToCure = item->getFloat("fDamageToCure", 1, 0.0f);
    m_nClearFuryOdds = item->getInt("nClearFuryOdds", 1, 0);
    m_nAttackTargetLimitWake = item->getInt("nAttackTargetLimitWake", 1, 0);
    m_fShakeFrameForFight = item->getFloat("fShakeFrameForFight", 1, 0.0f);
}

// --- the life cycle ---

void CRVSpriteFightTaoTie::onExit() {
    // This only forgets the units; their pulls and halts are left alone, unlike in
    // clearInhaleTargetsAndStop().
    if (!lua_CRVParallaxNode::m_bIsEnter) clearInhaleTargets();
    CRVSpriteFightHeavy::onExit();
}

void CRVSpriteFightTaoTie::reset() {
    CRVSpriteFightHeavy::reset();
    // Comes before the fields are cleared and reaches out to the units: those still held are
    // stopped, released from the halt and turned.
    clearInhaleTargetsAndStop();
    m_bCureAfterHit = false;
    m_bSuck = false;
    m_fSuckTime = 0;
    m_fHitInterval = 0;
    m_nDamageDealt = 0;
}

// The module keeps its target list.
void CRVSpriteFightTaoTie::setTargetNull() {
    clearInhaleTargetsAndStop();
}

void CRVSpriteFightTaoTie::interrupt() {
    clearInhaleTargetsAndStop();
    stopActionByTag(kHitChainTag);
}

// --- choosing the attack ---

float CRVSpriteFightTaoTie::framesAtRate(float frames) const {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return 0;
    return unit->getAnimationRate() > 0 ? unit->getFrameToTimeWithRate(frames) : unit->getFrameToTime(frames);
}

void CRVSpriteFightTaoTie::checkFightAction() {
    CRVSpriteFightHeavy::checkFightAction();
    if (isWaking()) {
        // A wake attack changes the target limit and nothing else here; the suck flag, the cure
        // flag and the suck time keep the values they had.
        m_nTargetLimit = m_nAttackTargetLimitWake;
        return;
    }
    // Read after the base call, so that a choice made there counts. Suck and cure exclude each
    // other.
    m_bSuck = m_nFightAction == kSuckAction;
    m_bCureAfterHit = !m_bSuck;
    m_fSuckTime = framesAtRate(m_fSuckFrame);
}

// Only the Fight action shakes, once, at its frame.
BehaviorTreeNode* CRVSpriteFightTaoTie::initPlayFightActionBTNode() {
    lua_CRVSpriteAI* unit = host();
    // Worked out at the plain frame time when the tree is built; a setConfig() after that does not
    // change the moment until the tree is built again.
    m_fShakeTime = unit ? unit->getFrameToTime(m_fShakeFrameForFight) : 0;
    auto* shake = new SequentialNode();
    shake
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            threshold = taoTie(a)->getShakeTime();
            return a->DelayBySpeed(start, accumulated, threshold);
        }))
        ->addChild(new Call([](Agent* a) { taoTie(a)->shakeingForFight(); }));
    // The condition stands first as the way out: an action other than Fight satisfies it and the
    // shake branch is not entered. Without a host it reads as Fight, so the condition fails.
    auto* choice = new PriorityNode();
    choice
        ->addChild(new IntCondition<Agent>(
            [](Agent* a) { return a->host() ? a->host()->getCurrentAction() : kActionFight; }, NOT_EQUAL,
            kActionFight))
        ->addChild(shake);
    auto* node = new SequentialNode();
    // changeFightAction() has to run before the choice, which looks at the host's current action.
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }))
        ->addChild(choice);
    return node;
}

void CRVSpriteFightTaoTie::shakeingForFight() {
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(kShakeLevel, kFightShakeTime);
}

// --- the real hit ---

void CRVSpriteFightTaoTie::onRealFight() {
    if (m_bSuck) {
        inhaleAround();
        // The screen shakes a little longer than the pull lasts: a suck of 1 s shakes for 1.25 s.
        if (CRVTMXTiledMap* map = CRVTMXTiledMap::share())
            map->runShakyByLevel(kShakeLevel, m_fSuckTime + kSuckShakeExtra);
        return;
    }
    CRVSpriteFightHeavy::onRealFight();
    lua_CRVSpriteAI* unit = host();
    // The cure waits for the last section, so the sum covers the hits dealt in the sections before
    // it too.
    if (!m_bCureAfterHit || m_nSectionsLeft != 1 || !unit) return;
    CRVSpriteFightParam cure;
    cure.m_pTarget = unit;
    cure.m_bAttackDamage = 0;
    // The negative addition is what heals: 300 damage at a factor of 0.5 gives -150. The cast
    // drops any fraction.
    cure.m_nFixedAddition = -static_cast<int>(static_cast<float>(m_nDamageDealt) * m_fDamageToCure);
    m_nDamageDealt = 0;
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // Goes straight to the host and not through targetAcceptFight(), which would count the cure
    // into the damage sum.
    unit->acceptFight(&cure);
}

void CRVSpriteFightTaoTie::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The hit may cost the target its last other reference, and it is still used below for its
    // fury.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    // The damage is read after the base call has dealt the hit. The suck's hits come through here
    // as well and add to the same sum.
    m_nDamageDealt += param.m_nDamage;
    if (isWaking() && target && percentRoll(m_nClearFuryOdds)) target->setFury(0);
}

// A wake attack that does not end the wake adds the once-plugins.
void CRVSpriteFightTaoTie::closeWake() {
    // Whether the wake is ending is asked before the base call, and whether it is still on is
    // asked after it, since closing may change both answers.
    const bool ending = isWaking() && isLastWakeAttack();
    CRVSpriteFightHeavy::closeWake();
    lua_CRVSpriteAI* unit = host();
    if (!unit || ending || !isWaking()) return;
    unit->addPlugins(getConfigItem(), unit, nullptr, unit, "lsPluginsOnce");
}

// --- the suck ---

void CRVSpriteFightTaoTie::inhaleAround() {
    CRVSpriteTargetList* list = getTargetList();
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    m_fDamageBonus = m_fSuckBonus;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!unit) continue;
        // Every target gets the hits, including one that can't be moved; just the pull depends on
        // isEnableOtherActions().
        actionChainForInhale(unit);
        if (isEnableOtherActions(unit)) inhaleTarget(unit);
    }
}

// The chain knows the unit by its identity: one swallowed (or otherwise
// back in the pool) is not hit again.
void CRVSpriteFightTaoTie::actionChainForInhale(lua_CRVSpriteAI* unit) {
    const int n = m_nSuckAttackCount;
    if (!unit || n <= 0) return;
    // A suck of 1.2 s with 4 hits gives 0.3 s, so the hits come at 0, 0.3, 0.6 and 0.9 s. The same
    // interval later serves as the flight time of a swallowed unit.
    m_fHitInterval = m_fSuckTime / static_cast<float>(n);
    engine::WeakRef<CRVSpriteFightTaoTie> self(this);
    const ArmyUnitRef held(unit);
    engine::Action* chain =
        engine::Repeat::create(engine::Sequence::create({engine::CallFunc::create([self, held] {
                                                             if (auto* fight = self.get())
                                                                 fight->attackForInhale(held.get());
                                                         }),
                                                         engine::DelayTime::create(m_fHitInterval)}),
                               static_cast<unsigned>(n));
    chain->setTag(kHitChainTag);
    // Run on the module, not on the unit, so the stopAllActions() in swallow() does not remove the
    // chain from inside its own step.
    runAction(chain);
}

void CRVSpriteFightTaoTie::attackForInhale(lua_CRVSpriteAI* unit) {
    // A pooled, dead or undetectable unit is passed over, but the chain runs on to its full count.
    if (!unit || unit->getHP() <= 0 || !unit->getDetectable()) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // The swallow is rolled anew at every hit and replaces that hit's damage. Odds of 10 over 4
    // hits come to about 34 percent for the whole suck.
    if (swallow(unit)) return;
    CRVSpriteFightParam param;
    fillFightParam(unit, param);
    targetAcceptFight(unit, param);
}

bool CRVSpriteFightTaoTie::swallow(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* self = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Bosses and heroes are ruled out before the roll, so they use up no draw of the battle
    // generator.
    if (!unit || !self || !map || unit->getNpcType() == kNpcTypeBoss || unit->isHero()) return false;
    if (!percentRoll(m_nSuckSwallowOdds)) return false;
    const engine::Point at = unit->getPosition();
    const int z = unit->getZOrder();
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    CRVActionProxy* proxy = CRVActionProxy::create(unit);
    // Nothing on the unit has been changed yet, so a missing proxy simply leaves it to take the
    // ordinary hit.
    if (!proxy) return false;
    proxy->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The anchor is the proxy's middle, so it is raised by half its height: for a unit at y 100
    // and a proxy 80 high it sits at 140.
    proxy->setPosition(engine::Point(at.x, at.y + proxy->getContentSize().height * 0.5f));
    map->addChild(proxy, z);

    unit->setCanBeDetectedEx(nullptr, false);
    // This also ends the pull, which runs on the unit, so the pull's closing step does not come
    // any more.
    unit->stopAllActions();
    unit->changeAction(kActionStandby);

    const float t = m_fHitInterval;
    // Taken once, in the map's space: the flight does not follow the TaoTie if it moves meanwhile.
    const engine::Point mouth = self->getPlugInPositionInNode(kMouthPlugIn, map);
    const ArmyUnitRef held(unit);
    // Moving, shrinking and turning run together for t, and then the proxy hides and the real unit
    // is removed. The last step captures the unit alone, so it does not depend on this module
    // still existing.
    proxy->runActionOnce(
        engine::Spawn::create({engine::MoveTo::create(t, mouth), engine::ScaleTo::create(t, kSwallowScale),
                               engine::RotateBy::create(t, kSwallowTurn),
                               engine::Sequence::create({engine::DelayTime::create(t), engine::Hide::create(),
                                                         engine::CallFunc::create([held] {
                                                             if (lua_CRVSpriteAI* swallowed = held.get())
                                                                 swallowed->trashNow();
                                                         })})}));
    return true;
}

void CRVSpriteFightTaoTie::inhaleTarget(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* self = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !self || !map) return;
    const int direction = self->getAttackDirection();
    const engine::Point front = self->getCollisionPosByDir(0, engine::Point(1, 0.5f), direction);
    // The distance runs from the TaoTie's front to the unit along the attack direction. With tiles
    // 80 wide the limit is 120: facing 1 with the front at 300, a unit at 500 moves to 380 and one
    // at 350 to 300. A unit at 280 gives -20 and is moved forward to 300; the limit does not apply
    // that way.
    const float d = std::min(kPullTiles * map->getTileSize().width,
                             (unit->getPositionX() - front.x) * static_cast<float>(direction));

    CRVStatusParam* halt = CRVStatusParam::create();
    halt->host = self;
    // Its source too: the halt off at the pull's end takes only this one.
    halt->src = self;
    halt->time = -1;
    unit->setStatus(kStatusHalt, halt);
    // The turn made for the pull; inhaleEnd() later faces the unit along its own attack direction
    // again.
    if (unit->isFaceToDirection(self->getOffensive())) unit->turnAround();

    engine::WeakRef<CRVSpriteFightTaoTie> fight(this);
    const ArmyUnitRef held(unit);
    // The unit runs while it is moved, and the halt is lifted as the last step. Module and unit
    // are looked up separately, because either may be gone before the pull ends.
    engine::Action* pull = engine::Spawn::create({engine::Sequence::create(
        {engine::CallFunc::create([held] {
             if (lua_CRVSpriteAI* pulled = held.get()) pulled->changeAction(kActionRun);
         }),
         engine::MoveBy::create(m_fSuckTime, engine::Point(-static_cast<float>(direction) * d, 0)),
         engine::CallFunc::create([fight, held] {
             if (auto* taotie = fight.get()) taotie->inhaleEnd(held.get());
         })})});
    pull->setTag(kInhaleTag);
    unit->runAction(pull);
    // The entry stays after a pull has ended by itself, so a later clear calls inhaleEnd() on that
    // unit again; it has to stand being run twice.
    m_inhaled.push_back(HeldUnit::of(unit));
}

void CRVSpriteFightTaoTie::inhaleEnd(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    // Takes off the halt that inhaleTarget() set. This must happen on every way out of a pull, as
    // the halt is not tied to the pull action.
    haltTarget(unit, false, 0);
    if (!unit->isFaceToDirection(unit->getAttackDirection())) unit->turnAround();
}

void CRVSpriteFightTaoTie::clearInhaleTargets() {
    m_inhaled.clear();
}

// Only units still the ones sucked are let go of; the others went back to
// the pool.
void CRVSpriteFightTaoTie::clearInhaleTargetsAndStop() {
    std::vector<HeldUnit> inhaled;
    // The list is emptied before any unit is touched, so code set off by stopping one can change
    // m_inhaled without upsetting the loop.
    inhaled.swap(m_inhaled);
    for (const HeldUnit& held : inhaled)
        if (lua_CRVSpriteAI* unit = held.get()) stopInhaling(unit);
}

void CRVSpriteFightTaoTie::stopInhaling(lua_CRVSpriteAI* unit) {
    // Stopping the action drops its closing step, which is why inhaleEnd() is called directly. The
    // unit stays where the pull had brought it.
    unit->stopActionByTag(kInhaleTag);
    inhaleEnd(unit);
}
