/*
 * Runs a boss fight through three cooperating parts: the unit, its attack module and its brain. A
 * hit enters through acceptFight, which counts damage and may raise a flag for a stun or a run;
 * the brain's tree sees the flag, plays the behaviour and lowers it again. The attack picks a
 * skill by weight and remembers it, so that the later real hit uses the right area and effect.
 * Finished actions return through onActionFinish, which ends the attack, lets a hop go on or
 * finishes the game. A run holds the whole battle, so leaving it early must release that hold.
 */
#include "src/battle/heroes/CRVSpriteAIViolentDragon.h"

#include "src/battle/heroes/HeroPattern.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Shaky3D.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteBrainRoleLeaves.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/behaviour/ProbabilityNode.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

namespace {

using Dragon = CRVSpriteAIViolentDragon;

// Without a map this gives a default size, so callers need no null check.
engine::Size battleTileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}

} // namespace

// --- the unit ---

engine::Object* CRVSpriteAIViolentDragon::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteAIViolentDragon>(zone);
}

void CRVSpriteAIViolentDragon::update(float dt) {
    lua_CRVSpriteRole::update(dt);
    updateEyePosition();
}

void CRVSpriteAIViolentDragon::onActionFinish(engine::Node* node, int actionId) {
    lua_CRVSpriteRole::onActionFinish(node, actionId);
    CRVSpriteFightModule* attack = getFightModule();
    switch (actionId) {
    case CRVSpriteFightViolentDragon::kSmashing:
    case CRVSpriteFightViolentDragon::kSpitfire:
    case CRVSpriteFightViolentDragon::kPickFly:
        if (attack) attack->endFightActionNotify(0);
        break;
    case kActionJump:
        // The brain's hop waits for this flag, and the run lowers it again after each landing.
        m_bRunActionFinish = true;
        break;
    case kActionDeath:
        // The game finishes when the death action has ended, not at the moment the HP runs out.
        setGameFinish();
        break;
    // The opening does not end the attack. It moves the current skill on to kSpitfire, which
    // changeSpriteAction does not record and which onRealFight needs to choose the fire hit.
    case CRVSpriteFightViolentDragon::kSpitfireStart:
        if (auto* dragonAttack = dynamic_cast<CRVSpriteFightViolentDragon*>(attack))
            dragonAttack->setCurrentSkill(CRVSpriteFightViolentDragon::kSpitfire);
        break;
    default:
        break;
    }
}

// A dragon taken again from the pool counts its damage, stuns and run
// afresh.
void CRVSpriteAIViolentDragon::recover() {
    lua_CRVSpriteRole::recover();
    setScale(kRecoverScale);
    clearCounters();
}

// The hold is released before the role resets; otherwise a dragon reset in mid-run would leave the
// field waiting and the scene at its run scale.
void CRVSpriteAIViolentDragon::reset() {
    releaseBattleFromRun();
    lua_CRVSpriteRole::reset();
}

// Off the map in mid-run (the scripts give it back to the pool); when the
// battle itself leaves there is nothing to let go on.
void CRVSpriteAIViolentDragon::onExit() {
    if (lua_CRVParallaxNode::m_bIsEnter)
        releaseBattleFromRun();
    else
        m_bRunHoldsBattle = false;
    lua_CRVSpriteRole::onExit();
}

// m_bRunHoldsBattle is left out on purpose of the counters: lowering it here would lose the
// release that is still owed to the battle.
void CRVSpriteAIViolentDragon::clearCounters() {
    m_bTimeToStun = false;
    m_bTimeToRun = false;
    m_nStunCount = 0;
    m_nDamageTaken = 0;
    m_bRunActionFinish = false;
    m_bRan = false;
}

void CRVSpriteAIViolentDragon::onInitModule() {
    lua_CRVSpriteRole::onInitModule();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    // The fallbacks are a stun step of 1000 damage and a run below 50 percent HP. Without a config
    // item the fields keep the values they had.
    m_nStunStep = item->getInt("nPreStunHPReduce", getLevel(), 1000);
    m_nRunPercent = item->getInt("nRunHPPercent", getLevel(), 50);
}

// The hit's minimum attack is taken as it is: no dodge, block, defence or
// roll.
bool CRVSpriteAIViolentDragon::acceptFight(CRVSpriteFightParam* param) {
    // Only HP below 0 turns a hit away; at exactly 0 it is still taken.
    if (!param || getHP() < 0) return false;
    const int damage = param->m_nMinAttack;
    param->m_nDamage = damage;
    addHP(-damage, param);
    const bool answer = getHP() < 0 && getType() == 2;
    glow();
    m_nDamageTaken += damage;
    const int next = m_nStunCount + 1;
    const int maxHP = getMaxHP();
    // A maximum of 0 reads as 0 percent, which avoids a division by zero.
    const float percent =
        maxHP != 0 ? static_cast<float>(getHP()) / static_cast<float>(maxHP) * 100.0f : 0.0f;
    // The total must exceed the next multiple of the step. With a step of 1000 and a count of 0, a
    // total of 1000 does not pass but 1001 does, and the next limit is then 2000. One hit moves
    // the count by one at most, even if it deals 3500. The product is taken in 64 bits so that a
    // large step cannot overflow.
    const bool passesStep =
        static_cast<long long>(m_nDamageTaken) > static_cast<long long>(m_nStunStep) * next;
    // The run is asked for once, until clearCounters lowers m_bRan. With a limit of 50 and a
    // maximum of 1000 HP, 500 HP is not low enough but 499 is. The run takes precedence: a step
    // passed by the same hit is counted as used, with no stun for it.
    if (!m_bRan && percent < static_cast<float>(m_nRunPercent)) {
        m_bTimeToRun = true;
        m_bRan = true;
        if (passesStep) m_nStunCount = next;
    } else if (passesStep) {
        m_nStunCount = next;
        m_bTimeToStun = true;
    }
    return answer;
}

// One blink of 0.1 s through the colour overlay.
void CRVSpriteAIViolentDragon::glow() {
    // A new hit restarts the blink. The stopped sequence no longer reaches its closing call, but
    // the new one ends with its own, so the overlay still closes.
    stopActionByTag(kGlowTag);
    engine::Action* blink = engine::Sequence::create(
        {engine::CallFunc::create([this] { openColorOverlay(); }), engine::DelayTime::create(0.1f),
         engine::CallFunc::create([this] { closeColorOverlay(); })});
    blink->setTag(kGlowTag);
    runAction(blink);
}

bool CRVSpriteAIViolentDragon::hasEnemyNearby() {
    auto* attack = dynamic_cast<CRVSpriteFight*>(getFightModule());
    if (!attack) return false;
    // The check has to come first, because the next line only reads what it found.
    attack->checkPreTargetFromEye();
    return attack->isDetectionPreTarget();
}

void CRVSpriteAIViolentDragon::setAllWaiting(bool wait) {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->waiting(wait);
}

// One hop covers three tiles along x in 1.4 seconds: with tiles 80 wide that is 240, and 720 for
// the three hops of a run.
void CRVSpriteAIViolentDragon::moveWhenRun() {
    const engine::Size tile = battleTileSize();
    engine::Action* move = engine::MoveBy::create(1.4f, engine::Point(3 * tile.width, 0));
    move->setTag(kRunMoveTag);
    runAction(move);
}

void CRVSpriteAIViolentDragon::setBattleAerial(bool aerial) {
    // The earlier scale is not remembered: leaving the aerial view passes 1, whatever was set
    // before the run.
    CRVBattleCameraControls::setSceneScale(1.0f, 0, aerial ? 0.75f : 1.0f, nullptr, nullptr);
}

void CRVSpriteAIViolentDragon::holdBattleForRun() {
    setBattleAerial(true);
    setAllWaiting(true);
    m_bRunHoldsBattle = true;
}

void CRVSpriteAIViolentDragon::releaseBattleFromRun() {
    // The guard makes a repeated call harmless, so the brain, reset and onExit can each call this.
    // It also keeps a dragon that holds nothing from ending a wait that was started elsewhere,
    // such as the one for its death.
    if (!m_bRunHoldsBattle) return;
    m_bRunHoldsBattle = false;
    setBattleAerial(false);
    setAllWaiting(false);
}

void CRVSpriteAIViolentDragon::setGameFinish() {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->onGameFinish();
}

// --- the attack ---

CRVSpriteFightViolentDragon::~CRVSpriteFightViolentDragon() {
    cleanSmashingVector();
}

void CRVSpriteFightViolentDragon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Must follow the base call, which sets up the normal times. Each skill later overwrites both
    // fields, and restoreTimeAboutFight brings these copies back.
    m_fSavedCooldown = m_fCooldownBonus;
    m_fSavedAttackTime = m_fAttackFrameTime;
    if (!item) return;
    const int level = levelOfHost();
    m_fFight01CD = item->getFloat("fFight_01_CD", level, 0);
    m_fFight01AttackTime = item->getFloat("fFight_01_AttackTime", level, 0);
    m_fFight03CD = item->getFloat("fFight_03_CD", level, 0);
    m_fFight03AttackTime = item->getFloat("fFight_03_AttackTime", level, 0);
    m_fFight04CD = item->getFloat("fFight_04_CD", level, 0);
    m_fFight04AttackTime = item->getFloat("fFight_04_AttackTime", level, 0);
    m_nFight01Probability = item->getInt("nFight_01_Probability", level, 1);
    m_nFight03Probability = item->getInt("nFight_03_Probability", level, 1);
    // A chance in percent, unlike its neighbours, which are weights measured against each other.
    m_nBurnProbability = item->getInt("nBurnProbability", level, 30);
    m_nFight04Probability = item->getInt("nFight_04_Probability", level, 1);
}

void CRVSpriteFightViolentDragon::reset() {
    CRVSpriteFightAI::reset();
    cleanSmashingVector();
    // Matches no case in onRealFight, so no skill can land until a new one is chosen.
    m_nCurrentSkill = -1;
}

void CRVSpriteFightViolentDragon::onExit() {
    cleanSmashingVector();
    CRVSpriteFightAI::onExit();
}

void CRVSpriteFightViolentDragon::onRealFight() {
    // kSpitfireStart has no case, so a real hit during the opening harms nobody.
    switch (m_nCurrentSkill) {
    case kSpitfire:
        executeSkillsSpitfire();
        break;
    case kPickFly:
        executeSkillsPickFly();
        break;
    case kSmashing:
        executeSkillsSmashing();
        break;
    default:
        break;
    }
    if (lua_CRVSpriteAI* unit = host()) unit->playSound(1, -1, nullptr);
}

void CRVSpriteFightViolentDragon::changeSpriteAction(int action) {
    // Recorded before the base call, so the skill is known by the time the action is changed.
    // Other actions leave the current skill as it was.
    if (action == kSmashing || action == kSpitfireStart || action == kPickFly) m_nCurrentSkill = action;
    CRVSpriteFightAI::changeSpriteAction(action);
}

// The attack needs no chosen target, since each skill looks for its own units in an area when it
// lands.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightViolentDragon::initCheckTargetBTNode() {
    return new BehaviorTree::AlwaysSuccess();
}

namespace {

using Agent = CRVSpriteFightAI;
using Call = BehaviorTree::FunctionCall<Agent>;

// The cast is unchecked: these leaves belong only in a tree whose agent is this attack class.
CRVSpriteFightViolentDragon* dragonAttack(Agent* agent) {
    return static_cast<CRVSpriteFightViolentDragon*>(agent);
}

// Timing and action are separate because the fire breath begins with kSpitfireStart but uses the
// times of kSpitfire. The times are set first, so they are in place when the action changes.
BehaviorTree::BehaviorTreeNode* timeAndAction(int timing, int action) {
    return new BehaviorTree::FunctionCall<Agent, int>(
        [timing](Agent* a, const int& n) {
            dragonAttack(a)->setTimeAboutFight(timing);
            dragonAttack(a)->changeSpriteAction(n);
        },
        action);
}

} // namespace

// The weighted choice of the skill; a weight of 0 or below never picks its
// skill, and with none above 0 no skill is played.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightViolentDragon::initPlayFightActionBTNode() {
    // Weights count relative to their sum: 1, 1 and 1 give each skill a third, while 2, 1 and 1
    // give the first one half.
    auto* choice = new BehaviorTree::ProbabilityNode();
    if (m_nFight01Probability > 0)
        choice->addChild(timeAndAction(kSmashing, kSmashing), m_nFight01Probability);
    if (m_nFight03Probability > 0) {
        // The fire breath takes two actions: the opening, then a wait until onActionFinish has
        // moved the skill on, then the breath itself. The times are set once, at the opening.
        auto* spitfire = new BehaviorTree::SequentialNode();
        spitfire->addChild(timeAndAction(kSpitfire, kSpitfireStart))
            ->addChild(new BehaviorTree::WaitForSignalFunction<Agent>(
                [](Agent* a) { return dragonAttack(a)->isPlayFight3(); }, true))
            ->addChild(new Call([](Agent* a) { dragonAttack(a)->changeSpriteAction(kSpitfire); }));
        choice->addChild(spitfire, m_nFight03Probability);
    }
    if (m_nFight04Probability > 0) choice->addChild(timeAndAction(kPickFly, kPickFly), m_nFight04Probability);
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }));
    if (choice->totalWeight() > 0)
        node->addChild(choice);
    else {
        // The empty choice never joined the tree, so it is deleted here. The playing flag raised
        // just before is lowered again, because the brain's attack waits for playing to end.
        delete choice;
        node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(false); }));
    }
    return node;
}

void CRVSpriteFightViolentDragon::setTimeAboutFight(int action) {
    switch (action) {
    case kSmashing:
        m_fCooldownBonus = m_fFight01CD;
        m_fAttackFrameTime = m_fFight01AttackTime;
        break;
    case kSpitfire:
        m_fCooldownBonus = m_fFight03CD;
        m_fAttackFrameTime = m_fFight03AttackTime;
        break;
    case kPickFly:
        m_fCooldownBonus = m_fFight04CD;
        m_fAttackFrameTime = m_fFight04AttackTime;
        break;
    default:
        break;
    }
}

void CRVSpriteFightViolentDragon::restoreTimeAboutFight() {
    m_fCooldownBonus = m_fSavedCooldown;
    m_fAttackFrameTime = m_fSavedAttackTime;
}

// dx and dy are in tiles and are turned into pixels here, while halfW and halfH are passed on as
// given. With tiles of 80 by 60, an offset of -5 and 1 puts the centre 400 pixels down the x axis
// and 60 up the y axis from the unit. The result is null when the host, the query map, the filter
// or a list is missing, so callers must check it.
CRVSpriteTargetList* CRVSpriteFightViolentDragon::queryArea(float dx, float dy, float halfW, float halfH) {
    lua_CRVSpriteAI* unit = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = unit ? unit->GetEyeInfo() : nullptr;
    if (!unit || !query || !filter) return nullptr;
    const engine::Size tile = query->tileSize();
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (!list) return nullptr;
    const engine::Point centre = unit->getPosition() + engine::Point(dx * tile.width, dy * tile.height);
    query->querySpriteByPixel(centre, halfW, halfH, list, *filter);
    return list;
}

void CRVSpriteFightViolentDragon::hitOnce(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !target) return;
    // The hit lives on this stack frame, so a target must not keep its address after acceptFight
    // returns.
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = unit;
    hit.m_nMinAttack = unit->getMinAp();
    hit.m_nMaxAttack = unit->getMaxAp();
    target->acceptFight(&hit);
}

void CRVSpriteFightViolentDragon::executeSkillsSpitfire() {
    if (!CRVTMXTiledMap::share()) {
        ENGINE_ASSERT(false, "");
        return;
    }
    CRVSpriteTargetList* list = queryArea(-5, 1, 7, 1);
    if (!list) return;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        if (!target || ignoreTarget(target, true)) continue;
        hitOnce(target);
        // Each unit gets its own roll. With draws from 0 to 99, a probability of 30 burns on 0 to
        // 29, 0 never burns and 100 burns every time.
        if (heroRandBelow(100) < m_nBurnProbability) target->setStatus(2, nullptr);
    }
}

void CRVSpriteFightViolentDragon::executeSkillsPickFly() {
    if (!CRVTMXTiledMap::share()) {
        ENGINE_ASSERT(false, "");
        return;
    }
    CRVSpriteTargetList* list = queryArea(-3, 1, 3, 2);
    if (!list) return;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        if (!target || ignoreTarget(target, true)) continue;
        hitOnce(target);
        target->setStatus(13, nullptr);
    }
}

// The units near the dragon are hit; those only in the far strip are
// stunned (Coma) instead.
void CRVSpriteFightViolentDragon::executeSkillsSmashing() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) {
        ENGINE_ASSERT(false, "");
        return;
    }
    // Both lists are taken before the first hit, so what the hits do to units cannot change who is
    // in the far one.
    CRVSpriteTargetList* nearList = queryArea(0, 0, 6.5f, 2);
    CRVSpriteTargetList* farList = queryArea(-9.5f, -1, 7, 0);
    if (!nearList || !farList) return;
    map->runAction(engine::Shaky3D::create(0.5f, engine::GridSize{12, 8}, 2, true));
    for (unsigned i = 0; i < nearList->count(); ++i) {
        lua_CRVSpriteAI* target = nearList->get(i);
        if (!target || ignoreTarget(target, true)) continue;
        // Held before the hit, because the hit may kill the unit and the far pass still compares
        // against it.
        m_smashed.push_back(HeldUnit::of(target));
        hitOnce(target);
    }
    for (unsigned i = 0; i < farList->count(); ++i) {
        lua_CRVSpriteAI* target = farList->get(i);
        if (!target || ignoreTarget(target, true)) continue;
        // The areas may share units; one that was already hit is found here by its address and is
        // spared the stun.
        const bool smashed = std::any_of(m_smashed.begin(), m_smashed.end(), [target](const HeldUnit& held) {
            return held.unit.get() == target;
        });
        if (!smashed) target->setStatus(1, nullptr);
    }
    cleanSmashingVector();
}

// Every held unit is let go, whether the hit killed it or not.
void CRVSpriteFightViolentDragon::cleanSmashingVector() {
    m_smashed.clear();
}

// --- the brain ---

namespace {

using namespace CRVSpriteBrainRoleLeaves;
using BTNode = BehaviorTree::BehaviorTreeNode;

Dragon* dragonOf(Role* role) {
    return static_cast<Dragon*>(role);
}

// The getter is a plain function pointer, so only lambdas without captures can be passed; the
// leaf's own lambda captures that pointer.
BTNode* dragonIs(bool (*getter)(Dragon*), bool expected) {
    return new BehaviorTree::BoolCondition<Role>([getter](Role* r) { return getter(dragonOf(r)); }, expected);
}
BTNode* dragonWaitFor(bool (*getter)(Dragon*), bool expected) {
    return new BehaviorTree::WaitForSignalFunction<Role>([getter](Role* r) { return getter(dragonOf(r)); },
                                                         expected);
}
BTNode* dragonCall(void (*function)(Dragon*)) {
    return new BehaviorTree::FunctionCall<Role>([function](Role* r) { function(dragonOf(r)); });
}

// A hop: Jump and the move side by side, then the wait for the Jump's end
// and the move's (a hop starts where the last one ended).
BTNode* hop() {
    // Both conditions are needed, since the Jump action and the 1.4 second move can end in either
    // order.
    return sequence(
        {parallel({action(Dragon::kActionJump), dragonCall([](Dragon* d) { d->moveWhenRun(); })}),
         dragonWaitFor([](Dragon* d) { return d->isRunActionFinish() && !d->isRunMoving(); }, true)});
}

} // namespace

void* CRVSpriteBrainViolentDragon::getAgent() const {
    // The pointer leaves as void*, which carries no type, so it is first converted to the role
    // base that the leaves work with. Another kind of unit gives null.
    auto* dragon = dynamic_cast<Dragon*>(getUnit());
    return dragon ? static_cast<lua_CRVSpriteRole*>(dragon) : nullptr;
}

void CRVSpriteBrainViolentDragon::initBehaviorTree() {
    BTNode* dead = initBrainDead();
    BTNode* attack = initBrainAttack();
    BTNode* idle = initBrainIdle();
    BTNode* sleep = initBrainSleep();
    BTNode* stun = initBrainStun();
    BTNode* run = initBrainRun();
    // Order is precedence: a dead dragon stops at the first entry, a pending stun goes before a
    // pending run, and sleep comes before attack, so attacking is considered only with an enemy
    // nearby. Idle has no condition and is the fallback.
    BTNode* living = priority({is(&isDead, true), stun, run, sleep, attack, idle});
    // The death branch runs beside the living one, so it can notice the death while another
    // behaviour is still in progress.
    setRoot(parallel({forever(dead), forever(living)}));
}

BTNode* CRVSpriteBrainViolentDragon::initBrainDead() {
    // The battle is held before the death action starts; the end of that action then finishes the
    // game through onActionFinish.
    return sequence({waitFor(&isDead, true), dragonCall([](Dragon* d) {
                         d->letDeathHoldTheBattle();
                         d->setAllWaiting(true);
                     }),
                     action(Dragon::kActionDeath)});
}

BTNode* CRVSpriteBrainViolentDragon::initBrainAttack() {
    // The first two checks gate the attack. After enableFight, both waits must pass before
    // runComGauge is called, so it is not called while the skill is still playing.
    return sequence({is(&fightCooldown, true), is(&fight, true), call(&enableFight),
                     waitFor(&playingFight, false), waitFor(&fighting, false),
                     dragonCall([](Dragon* d) { d->runComGauge(); })});
}

BTNode* CRVSpriteBrainViolentDragon::initBrainIdle() {
    return action(Dragon::kActionStandby);
}

BTNode* CRVSpriteBrainViolentDragon::initBrainSleep() {
    // Searches anew each time it is evaluated, since hasEnemyNearby runs the eye check before it
    // answers.
    return sequence(
        {dragonIs([](Dragon* d) { return d->hasEnemyNearby(); }, false), action(Dragon::kActionSleep)});
}

BTNode* CRVSpriteBrainViolentDragon::initBrainStun() {
    // The flag is lowered after the delay, not before it. A damage step passed during the stun
    // therefore still counts, but its request is cleared here too and brings no second stun.
    return sequence({dragonIs([](Dragon* d) { return d->isTimeToStun(); }, true), action(Dragon::kActionStun),
                     new BehaviorTree::Delay(5.0f),
                     dragonCall([](Dragon* d) { d->setIsTimeToStun(false); })});
}

BTNode* CRVSpriteBrainViolentDragon::initBrainRun() {
    // Without this the next hop would find the flag still raised from the last Jump and would wait
    // for its move alone.
    auto landed = [](Dragon* d) { d->setRunActionFinish(false); };
    auto* run = new BehaviorTree::SequentialNode();
    run->addChild(dragonIs([](Dragon* d) { return d->isTimeToRun(); }, true))
        ->addChild(dragonCall([](Dragon* d) { d->holdBattleForRun(); }));
    // Two hops here and one below make three, so a full run covers nine tiles and takes at least
    // 4.2 seconds. Only these first two are followed by action(-1).
    for (int i = 0; i < 2; ++i)
        run->addChild(hop())->addChild(action(-1))->addChild(dragonCall(landed));
    // After the last landing the eye is brought to the new place before the battle is released,
    // and the run flag is lowered last, when the hold is already gone.
    run->addChild(hop())
        ->addChild(dragonCall(landed))
        ->addChild(dragonCall([](Dragon* d) { d->updateEyePosition(); }))
        ->addChild(dragonCall([](Dragon* d) { d->releaseBattleFromRun(); }))
        ->addChild(dragonCall([](Dragon* d) { d->setIsTimeToRun(false); }));
    return run;
}
