/*
 * Runs a boss dragon that alternates normal attacks with supers. After an attack the brain either
 * ends the current super or picks the next one from damage taken, attacks counted or rage time,
 * and stores its number on the dragon, which swaps its modules to match. The super attack then
 * shakes the map and hits an area, or dashes. Brain and attack share the dragon's super combo
 * number: 0 means no combo, -1 a dash in flight, and above 0 the super that has to follow.
 */
#include "src/battle/heroes/CRVSpriteBossThunderDragon.h"

#include "src/battle/heroes/HeroPattern.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/army/CRVQTESystem.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteBrainRoleLeaves.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/behaviour/FloatCompare.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

// --- the unit ---

engine::Object* CRVSpriteBossThunderDragon::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteBossThunderDragon>(zone);
}

// The flag outlives leaving and entering the scene, so a dragon already born stays visible, while
// one not yet born is hidden again after the base's own entry work.
void CRVSpriteBossThunderDragon::onEnter() {
    CRVSpriteHero::onEnter();
    if (!m_bVisible) setVisible(false);
}

// Born shows the dragon and roars a second later.
void CRVSpriteBossThunderDragon::changeAction(int actionId) {
    // Asked before anything else, so that a refused Born neither shows the dragon nor schedules a
    // roar.
    if (!enableChangeAction(actionId)) return;
    if (actionId == kActionBorn) {
        m_bVisible = true;
        setVisible(true);
        // A second Born within the second restarts the delay instead of roaring twice.
        stopActionByTag(kRoarTag);
        engine::Action* roaring = engine::Sequence::create(
            {engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { roar(); })});
        roaring->setTag(kRoarTag);
        runAction(roaring);
    }
    lua_CRVSpriteRole::changeAction(actionId);
}

// Multiplies the scale the base has just set, which keeps its sign. The base has to run first, or
// the factor of 1.5 would build up with each call.
void CRVSpriteBossThunderDragon::recover() {
    lua_CRVSpriteRole::recover();
    CRVSpriteConfigItem* item = getConfigItem();
    const float factor = item ? item->getFloat("fAnimationScale", 1, 1.5f) : 1.5f;
    setScaleX(getScaleX() * factor);
    setScaleY(getScaleY() * factor);
}

void CRVSpriteBossThunderDragon::reset() {
    // A roar still pending must not go off on a dragon that has been reset.
    stopActionByTag(kRoarTag);
    lua_CRVSpriteRole::reset();
    clearFields();
}

void CRVSpriteBossThunderDragon::clearFields() {
    m_nAttackCount = 0;
    m_nCurrentSuper = 0;
    m_nSuperCombo = 0;
    m_fRageMark = 0;
    m_nDamageSinceBlood = 0;
    m_bVisible = false;
    m_bAutoBorn = false;
}

// The damage is read after the base has handled the hit, so what the base leaves in the parameter
// counts. It is added whatever the answer is.
bool CRVSpriteBossThunderDragon::acceptFight(CRVSpriteFightParam* param) {
    const bool answer = CRVSpriteHero::acceptFight(param);
    if (param) m_nDamageSinceBlood += param->m_nDamage;
    return answer;
}

void CRVSpriteBossThunderDragon::recoverFromServer(const std::string& serverItemName) {
    CRVSpriteHero::recoverFromServer(serverItemName);
    // NPC type 5 does not start Born by itself: its brain waits in initBrainBorn until Born comes
    // from elsewhere.
    m_bAutoBorn = getNpcType() != 5;
}

// Asking changes the answer: each call adds one, or sets the count to 0 while a super is current.
// Call it once per decision, since a second look would count an attack that never happened.
int CRVSpriteBossThunderDragon::getAttackCount() {
    m_nAttackCount = m_nCurrentSuper != 0 ? 0 : m_nAttackCount + 1;
    return m_nAttackCount;
}

// The damage since the last blood super as a share of the maximum HP: 250 of 1000 gives 0.25. A
// maximum of 0 gives 0 and avoids the division.
float CRVSpriteBossThunderDragon::getBloodConsume() const {
    const int maxHP = getMaxHP();
    return maxHP > 0 ? static_cast<float>(m_nDamageSinceBlood) / static_cast<float>(maxHP) : 0.0f;
}

// A rage super starts the count of attacks towards the next one afresh.
void CRVSpriteBossThunderDragon::changeFightSuper(int n) {
    // A combo in progress overrides the argument: with combo 3, a call with -1 makes 3 the current
    // super. The damage count and the modules stay as they are.
    if (m_nSuperCombo != 0) {
        m_nCurrentSuper = m_nSuperCombo;
        return;
    }
    // A negative number asks for super 1 and pays for it with the collected damage, so the blood
    // condition has to fill up again.
    if (n < 0) {
        m_nDamageSinceBlood = 0;
        m_nCurrentSuper = 1;
    } else {
        m_nCurrentSuper = n;
    }
    switch (m_nCurrentSuper) {
    case 0:
        restoreAdaptModule(false);
        break;
    case 4:
        endRemind();
        adaptModule(kSuperSet, false);
        // Super 4 alone sets the rage mark; super 5 clears the attack count but leaves the mark
        // where it was.
        m_fRageMark = getUnitClock();
        m_nAttackCount = 0;
        break;
    case 5:
        m_nAttackCount = 0;
        adaptModule(kSuperSet, false);
        break;
    case 1:
    case 2:
    case 3:
        adaptModule(kSuperSet, false);
        break;
    default:
        break;
    }
}

// True only when a super was really ended. The brain then picks no new one in the same pass, so a
// normal attack comes between two supers. During a combo nothing ends, as its second dash still
// needs the super's modules.
bool CRVSpriteBossThunderDragon::endSuper() {
    if (m_nSuperCombo != 0 || m_nCurrentSuper == 0) return false;
    restoreAdaptModule(false);
    m_nCurrentSuper = 0;
    return true;
}

void CRVSpriteBossThunderDragon::autoBorn() {
    if (m_bAutoBorn) changeAction(kActionBorn);
}

void CRVSpriteBossThunderDragon::roar() {
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(2, 1.0f);
}

// Builds a box of size tiles from the origin, upwards and ahead. With 8 x 1 tiles it spans x to x
// + 8 tiles facing right, and x - 8 tiles to x facing left. Null without a query map or an eye
// filter, which hitList accepts.
CRVSpriteTargetList* CRVSpriteBossThunderDragon::getExtraTarget(const engine::Point& size,
                                                                const engine::Point& origin, bool) {
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = GetEyeInfo();
    if (!query || !filter) return nullptr;
    const engine::Size tile = query->tileSize();
    const engine::Point pixels(tile.width * size.x, tile.height * size.y);
    engine::Point lower = origin;
    // The qualified call takes CRVDataSprite's own direction, even where a subclass overrides it.
    if (CRVDataSprite::getAttackDirection() == -1) lower.x -= pixels.x;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (!list) return nullptr;
    query->querySpriteByPixel(lower, lower + pixels, list, *filter);
    return list;
}

// --- the super attack ---

CRVSpriteBossThunderDragon* CRVSpriteFightThunderDragonSuper::dragon() const {
    return dynamic_cast<CRVSpriteBossThunderDragon*>(host());
}

void CRVSpriteFightThunderDragonSuper::reset() {
    // The dash runs on the unit, not on this attack, so it is stopped here; otherwise moveEnd
    // would still set a combo after the reset. The combo number itself is cleared by the dragon's
    // reset.
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kComboMoveTag);
    CRVSpriteFightMultiBarrel::reset();
    m_nSuperNumber = 0;
    m_bShaken = false;
    m_bStopped = false;
}

// While a super is current it always has a target.
bool CRVSpriteFightThunderDragonSuper::isDetectionPreTarget() {
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit || unit->getCurrentSuper() == 0) return CRVSpriteFightMultiBarrel::isDetectionPreTarget();
    // Supers shake the map once per attack; clearing the flag here arms the next shake.
    m_bShaken = false;
    return true;
}

// Works from this attack's own super number, not the dragon's current one; 0, as left by reset,
// does nothing. For 2 and 3 a stopped attack loses the base's hit but not the dash.
void CRVSpriteFightThunderDragonSuper::onRealFight() {
    switch (m_nSuperNumber) {
    case 1:
        super_1();
        break;
    case 4:
        super_4();
        break;
    case 2:
    case 3:
        if (!m_bShaken) comboAction();
        if (!m_bStopped) CRVSpriteFightMultiBarrel::onRealFight();
        break;
    case 5:
        super_5();
        break;
    default:
        break;
    }
}

namespace {

// "<base>" for super 1 (and below), "<base><n>" otherwise.
std::string superKey(const char* base, int n) {
    return n < 2 ? std::string(base) : std::string(base) + std::to_string(n);
}

} // namespace

void CRVSpriteFightThunderDragonSuper::checkFightAction() {
    // An even draw between 1 and 4: 16383 gives 49.998 and picks super 1, while 16384 gives just
    // over 50 and picks super 4. The number is set first because the config keys below are built
    // from it, such as "fQTETimeSuper" for 1 and "fQTETimeSuper4" for 4.
    m_nSuperNumber = static_cast<float>(BF_rand()) / 32767.0f * 100.0f < 50.0f ? 1 : 4;
    m_nFightAction = m_nSuperNumber == 1 ? kActionSuper : kActionSuper4;
    CRVSpriteConfigItem* item = getConfigItem();
    m_fQTEWindow = item ? item->getFloat(superKey("fQTETimeSuper", m_nSuperNumber), 1, 0) : 0;
    // A count below 0 is no combo (the bonus is shared among count + 1 hits).
    const int combos = item ? std::max(item->getInt(superKey("nComboNumSuper", m_nSuperNumber), 1, 0), 0) : 0;
    // Both counts have to be in place before checkDamageBonus: with 3 combos the bonus is shared
    // among 4 hits.
    m_nCombosLeft = combos;
    m_nComboTotal = combos;
    checkFightTime();
    checkWeapon();
    checkDamageBonus();
}

void CRVSpriteFightThunderDragonSuper::targetAcceptFight(lua_CRVSpriteAI* target,
                                                         CRVSpriteFightParam& param) {
    // Against a team in fight mode 1, super 4 has its attack range pinned to exactly 1. This is
    // done before the base call, which works with the changed parameter.
    if (m_nSuperNumber == 4 && target) {
        CRVGangUp* team = target->getTeam();
        if (team && team->getFightMode() == 1) {
            param.m_nMinAttack = 1;
            param.m_nMaxAttack = 1;
        }
    }
    CRVSpriteFightMultiBarrel::targetAcceptFight(target, param);
}

// Each further hit takes its timing from the loop key of the current super, at the host's level,
// and uses up one combo. Without a host the previous frame time stays.
bool CRVSpriteFightThunderDragonSuper::checkFightLoop() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    const float frames =
        item ? item->getFloat(superKey("fAttackFrameSuperLoop", m_nSuperNumber), levelOfHost(), 0) : 0;
    if (unit) m_fAttackFrameTime = unit->getFrameToTime(frames);
    m_nCombosLeft -= 1;
    return true;
}

void CRVSpriteFightThunderDragonSuper::shake(float seconds) {
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(2, seconds);
}

void CRVSpriteFightThunderDragonSuper::hitList(CRVSpriteTargetList* list) {
    if (list) fightAttackList(list);
}

// A strip of 8 x 1 tiles ahead of the dragon's body.
void CRVSpriteFightThunderDragonSuper::super_1() {
    if (!m_bShaken) {
        shake(0.8f);
        m_bShaken = true;
    }
    CRVSpriteBossThunderDragon* unit = dragon();
    // The map check guards the unchecked share() below. A stopped attack has shaken the map by now
    // but hits nothing.
    if (m_bStopped || !unit || !heroHasBattleMap(VEK2_HERO_SITE)) return;
    const engine::Rect box = unit->getCollisionRect(unit->getParent(), 0);
    const engine::Size tile = CRVTMXTiledMap::share()->getTileSize();
    // The strip starts at the middle of the body and half a tile above the parent's origin,
    // whatever height the dragon is at; super_5 starts at the dragon's position instead.
    const engine::Point origin(box.getMidX(), tile.height / 2);
    hitList(unit->getExtraTarget(engine::Point(8, 1), origin, false));
}

void CRVSpriteFightThunderDragonSuper::super_4() {
    if (!m_bShaken) {
        shake(0.5f);
        m_bShaken = true;
    }
    hitList(heroQueryFullScreen(host(), nullptr, VEK2_HERO_SITE));
}

void CRVSpriteFightThunderDragonSuper::super_5() {
    if (!m_bShaken) {
        shake(0.6f);
        m_bShaken = true;
    }
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit) return;
    hitList(unit->getExtraTarget(engine::Point(8, 1), unit->getPosition(), false));
}

// A dash of six tiles forward, or back to where the last dash started.
void CRVSpriteFightThunderDragonSuper::comboAction() {
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit) return;
    // Compared before the combo becomes -1 below. An outward dash as super 2 leaves combo 3, so a
    // following dash as super 3 matches and goes back to the saved position.
    const bool returning = m_nSuperNumber == unit->getSuperCombo();
    engine::Point target;
    if (returning) {
        target = unit->getSavedPosition();
        unit->startInAir();
    } else {
        const engine::Size tile =
            CRVTMXTiledMap::share() ? CRVTMXTiledMap::share()->getTileSize() : engine::Size();
        target = unit->getPosition() + engine::Point(unit->transNumByAttackDir(6 * tile.width), 0);
        unit->setSavedPosition(unit->getPosition());
        // A cooldown factor of 0 lets the return dash follow at once; moveEnd puts the configured
        // factor back.
        m_fCooldownBonus = 0;
    }
    // Marks the dash as in flight: endSuper refuses, and the brain's test for a combo above 0
    // fails until moveEnd sets the next number.
    unit->setSuperCombo(-1);
    // The unit holds the action, so the reference keeps this attack alive until the callback has
    // run or the action is dropped.
    engine::RefPtr<CRVSpriteFightThunderDragonSuper> self(this);
    // moveEnd comes 0.1 s after arrival: 0.3 s after the start for super 2, otherwise 0.7 s.
    engine::Action* dash = engine::Sequence::create(
        {engine::MoveTo::create(m_nSuperNumber == 2 ? 0.2f : 0.6f, target), engine::DelayTime::create(0.1f),
         engine::CallFunc::create([self, returning] { self->moveEnd(returning); })});
    dash->setTag(kComboMoveTag);
    unit->runAction(dash);
    shake(m_nSuperNumber == 2 ? 0.3f : 0.4f);
}

void CRVSpriteFightThunderDragonSuper::moveEnd(bool returned) {
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit) return;
    if (returned) {
        CRVSpriteConfigItem* item = getConfigItem();
        m_fCooldownBonus = item ? item->getFloat("fAttackCDBonus", levelOfHost(), 1) : 1;
        unit->setSuperCombo(0);
        unit->endInAir();
    } else {
        unit->setSuperCombo(m_nSuperNumber == 2 ? 3 : 2);
    }
    // Done after either dash: the dragon turns to face its way back, then turns again to its first
    // direction. The eye view has to turn along, or it would look behind the dragon.
    unit->turnAround();
    unit->reverseEyeView();
}

void CRVSpriteFightThunderDragonSuper::thunder_single(float angle, float sx, float sy) {
    lua_CRVSpriteAI* unit = host();
    Lua_ArmSprite* plugin = heroAddPlugin("BossThunder", unit, nullptr, unit);
    if (!plugin || !unit) return;
    plugin->setRotation(unit->transNumByAttackDir(angle));
    plugin->setScaleX(plugin->getScaleX() * 1.5f * sx);
    plugin->setScaleY(plugin->getScaleY() * 1.5f * sy);
}

// Places the bolts on a fan above the dragon: angle 0 is one tile up, 45 is 0.75 tiles right and
// half a tile up, -90 is 1.5 tiles left at its own height. Unlike in thunder_single, the facing
// does not mirror the angle.
void CRVSpriteFightThunderDragonSuper::thunder_fan(float angle) {
    lua_CRVSpriteAI* unit = host();
    Lua_ArmSprite* plugin = heroAddPlugin("BossThunder", unit, nullptr, unit);
    if (!plugin || !unit) return;
    const engine::Size tile =
        CRVTMXTiledMap::share() ? CRVTMXTiledMap::share()->getTileSize() : engine::Size();
    plugin->setPosition(unit->getPosition() + engine::Point(angle / 90 * tile.width * 1.5f,
                                                            (1 - std::fabs(angle) / 90) * tile.height));
    plugin->setRotation(angle);
    plugin->setScaleX(plugin->getScaleX() * 1.5f);
    plugin->setScaleY(plugin->getScaleY() * 1.5f);
}

void CRVSpriteFightThunderDragonSuper::QTE() {
    CRVSpriteBossThunderDragon* unit = dragon();
    CRVQTESystem* qte = CRVQTESystem::share();
    // A timeout during a combo stands for the rest of it; no new waiting time is opened.
    if (unit && unit->getSuperCombo() != 0 && qte->getResult() == CRVQTESystem::kTimedOut) return;
    CRVSpriteConfigItem* item = getConfigItem();
    qte->setWaitingTime(item ? item->getFloat("fQTEWaiting", 1, 5) : 5);
}

bool CRVSpriteFightThunderDragonSuper::isReadyQTE() const {
    return std::fabs(m_fQTEWindow) > FLT_EPSILON;
}

// Start and accumulated belong to the caller and carry over between calls; a start of 0 means not
// begun and takes the last fight time. Each slice is scaled by the animation rate of the moment,
// so a second at rate 0.1 adds only 0.1 and the window stretches with the slowed animation.
bool CRVSpriteFightThunderDragonSuper::isQTETime(float& start, float& accumulated, float& threshold) {
    if (start == 0) start = m_fLastFightTime;
    threshold = m_fQTEWindow;
    lua_CRVSpriteAI* unit = host();
    accumulated += (m_fClock - start) * (unit ? unit->getAnimationRate() : 1.0f);
    start = m_fClock;
    return accumulated > threshold;
}

bool CRVSpriteFightThunderDragonSuper::isQTESucess() const {
    CRVQTESystem* qte = CRVQTESystem::existing();
    return qte && qte->getResult() == CRVQTESystem::kSuccess;
}

// Measured on the plain clock, not scaled by the animation rate: with a frame time of 0.2 it turns
// true after 0.6.
bool CRVSpriteFightThunderDragonSuper::isSynchronousTime() const {
    return m_fClock - m_fLastFightTime > 3 * m_fAttackFrameTime;
}

// More than a question: for super 4 it slows the animation to a tenth and shows the reminder. Each
// true answer therefore needs a later synchronous() to bring the rate back.
bool CRVSpriteFightThunderDragonSuper::isReadySynchronous() {
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit || m_nFightAction != kActionSuper4) return false;
    unit->setAnimationRate(0.1f);
    unit->remind(1);
    return true;
}

void CRVSpriteFightThunderDragonSuper::synchronous() {
    CRVSpriteBossThunderDragon* unit = dragon();
    if (!unit || (m_nFightAction != kActionSuper4 && m_nFightAction != kActionSuper5)) return;
    unit->setAnimationRate(1.0f);
    unit->remind(0);
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightThunderDragonSuper::synchronousAction() {
    using Agent = CRVSpriteFightAI;
    auto self = [](Agent* a) { return static_cast<CRVSpriteFightThunderDragonSuper*>(a); };
    auto* slowed = new BehaviorTree::SequentialNode();
    slowed
        ->addChild(new BehaviorTree::WaitForSignalFunction<Agent>(
            [self](Agent* a) { return self(a)->isSynchronousTime(); }, true))
        ->addChild(new BehaviorTree::FunctionCall<Agent>([self](Agent* a) { self(a)->synchronous(); }));
    auto* choice = new BehaviorTree::PriorityNode();
    // The condition expects false, so other supers pass here at once. For super 4 it fails after
    // slowing the dragon, and the second child waits for the time and restores the speed.
    choice
        ->addChild(new BehaviorTree::BoolCondition<Agent>(
            [self](Agent* a) { return self(a)->isReadySynchronous(); }, false))
        ->addChild(slowed);
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(choice);
    return node;
}

// --- the brain ---

namespace {

using namespace CRVSpriteBrainRoleLeaves;
using BTNode = BehaviorTree::BehaviorTreeNode;
using Thunder = CRVSpriteBossThunderDragon;

// The unchecked cast relies on getAgent, which hands the tree nothing but thunder dragons.
Thunder* thunderOf(Role* role) {
    return static_cast<Thunder*>(role);
}

BTNode* thunderCall(void (*function)(Thunder*)) {
    return new BehaviorTree::FunctionCall<Role>([function](Role* r) { function(thunderOf(r)); });
}
BTNode* thunderIs(bool (*getter)(Thunder*), bool expected) {
    return new BehaviorTree::BoolCondition<Role>([getter](Role* r) { return getter(thunderOf(r)); },
                                                 expected);
}
BTNode* thunderIntIs(int (*getter)(Thunder*), int kind, int value) {
    return new BehaviorTree::IntCondition<Role>([getter](Role* r) { return getter(thunderOf(r)); }, kind,
                                                value);
}
// The answer above the value and not almost equal to it (20 units in the
// last place).
BTNode* thunderFloatAbove(float (*getter)(Thunder*), float value) {
    return new BehaviorTree::BoolCondition<Role>(
        [getter, value](Role* r) {
            const float answer = getter(thunderOf(r));
            return answer > value && !BehaviorTree::AlmostEqual2sComplement(answer, value, 20);
        },
        true);
}
BTNode* superOf(int n) {
    return new BehaviorTree::FunctionCall<Role, int>(
        [](Role* r, const int& super) { thunderOf(r)->changeFightSuper(super); }, n);
}

} // namespace

void* CRVSpriteBrainThunderDragon::getAgent() const {
    auto* unit = dynamic_cast<Thunder*>(getUnit());
    // The pointer leaves as void*, which may only be cast back to the type it came from, so it is
    // converted to the role type first.
    return unit ? static_cast<lua_CRVSpriteRole*>(unit) : nullptr;
}

// Fails at once for a dragon already born, letting the brain go on; otherwise it holds the brain
// until Born is through.
BTNode* CRVSpriteBrainThunderDragon::initBrainBorn() {
    return sequence(
        {is(&hasBorn, false), thunderCall([](Thunder* t) { t->autoBorn(); }), waitFor(&hasBorn, true)});
}

// Order 0 succeeds by itself and keeps the rest from running. After an attack, a dash in flight
// makes the sequence fail, as does finding no super to pick, and the idle branch is tried.
BTNode* CRVSpriteBrainThunderDragon::initBrainOrder() {
    return priority(
        {orderIs(0), sequence({orderIs(10002), initBrainWait()}),
         sequence({initBrainAttack(),
                   thunderIs([](Thunder* t) { return t->isWaitingSuperComboEnd(); }, false),
                   priority({thunderIs([](Thunder* t) { return t->endSuper(); }, true), initBrainSuper()})}),
         initBrainIdle()});
}

// The order matters: a waiting combo goes first, and the attack count, which grows when asked, is
// reached only if combo and blood both fail. With a switch count of 3 the answers 1 and 2 fail and
// 3 starts super 4. The limits are read once, when the tree is built; without a config the count
// limit is the largest int and practically out of reach.
BTNode* CRVSpriteBrainThunderDragon::initBrainSuper() {
    CRVSpriteConfigItem* item = getConfigItem();
    const float bloodRate = item ? item->getFloat("fBloodRate", 1, 0) : 0;
    const int switchCount = item ? item->getInt("nSwitchAttackCount", 1, 2147483647) : 2147483647;
    const float rageTime = item ? item->getFloat("fRageTime", 1, 0) : 0;
    return priority(
        {sequence({thunderIntIs([](Thunder* t) { return t->getSuperCombo(); }, BehaviorTree::GREATER_THAN, 0),
                   superOf(-1)}),
         sequence(
             {thunderFloatAbove([](Thunder* t) { return t->getBloodConsume(); }, bloodRate), superOf(-1)}),
         sequence({thunderIntIs([](Thunder* t) { return t->getAttackCount(); }, BehaviorTree::GREATER_OR_EQ,
                                switchCount),
                   superOf(4)}),
         sequence({thunderFloatAbove([](Thunder* t) { return t->getRageTime(); }, rageTime), superOf(4)})});
}
