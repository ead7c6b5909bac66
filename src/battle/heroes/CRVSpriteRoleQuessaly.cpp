/*
 * Runs a timed defensive stance on a hero: the wake action starts it, update advances it, and its
 * phase callbacks add the DEF bonus, take it off and restore the normal state. The phase also
 * decides which actions are really played and whether an injury is accepted. The wake attack's
 * configuration supplies the bonus, and the brain reads the phase to play the closing action and
 * hold back other orders until the stance is over. Callbacks are set on entering the stage and
 * cleared on leaving it.
 */
#include "src/battle/heroes/CRVSpriteRoleQuessaly.h"

#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteBrainRoleLeaves.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/CallFunc.h"

namespace {

constexpr int kActionWalk = 0;
constexpr int kActionStandby = 2;
constexpr int kActionWake = 8;
constexpr int kActionWalkBack = 10;
constexpr int kActionWakeEnd = 15;
constexpr int kActionHit = 23;
constexpr int kActionStandby2 = 26;
constexpr int kActionDefend2 = 54;
constexpr int kActionDefendBack2 = 55;
constexpr int kStatusComa = 1;
constexpr int kStatusInjured = 14;

// The action played for the one asked: the stance's own while it keeps,
// the plain ones otherwise.
int stanceAction(int actionId, bool keeping) {
    // The mapping works both ways, so a stance action asked for outside the keeping phase turns
    // into its plain form: 54 becomes 0, just as 0 becomes 54 while keeping. Other actions pass
    // unchanged.
    if (keeping) {
        switch (actionId) {
        case kActionWalk:
            return kActionDefend2;
        case kActionStandby:
            return kActionStandby2;
        case kActionWalkBack:
            return kActionDefendBack2;
        default:
            return actionId;
        }
    }
    switch (actionId) {
    case kActionDefend2:
        return kActionWalk;
    case kActionDefendBack2:
        return kActionWalkBack;
    case kActionStandby2:
        return kActionStandby;
    default:
        return actionId;
    }
}

bool inStance(int status) {
    return status == CRVHenshin::kPrepare || status == CRVHenshin::kKeeping || status == CRVHenshin::kCancel;
}

} // namespace

// --- the unit ---

CRVSpriteRoleQuessaly::CRVSpriteRoleQuessaly() : m_pHenshin(std::make_unique<CRVTimeLimitHenshin>()) {
    m_pHenshin->init();
}

CRVSpriteRoleQuessaly::~CRVSpriteRoleQuessaly() = default;

engine::Object* CRVSpriteRoleQuessaly::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleQuessaly>(zone);
}

// The callbacks live in the stance, which this unit owns.
void CRVSpriteRoleQuessaly::setCallbacks() {
    // These callbacks capture the bare pointer, so they do not keep the unit alive; onExit clears
    // them.
    m_pHenshin->setPrepareToKeepingCallback(engine::CallFunc::create([this] { addDefend(); }));
    m_pHenshin->setKeepingToCancelCallback(engine::CallFunc::create([this] { minusDefend(); }));
    m_pHenshin->setCancelToNoneCallback(engine::CallFunc::create([this] { resetNormalState(); }));
}

void CRVSpriteRoleQuessaly::onEnter() {
    CRVSpriteHero::onEnter();
    setCallbacks();
}

void CRVSpriteRoleQuessaly::onExit() {
    CRVSpriteHero::onExit();
    m_pHenshin->cleanCallBack();
}

void CRVSpriteRoleQuessaly::changeAction(int actionId) {
    if (!enableChangeAction(actionId)) return;
    // The phase is taken before a wake can restart the stance; the hit check for the cancel phase
    // below relies on this earlier value.
    const int status = m_pHenshin->getStatus();
    if (actionId == kActionWake) {
        setPositionY(getGroundHeight());
        // The resistances go on before the stance runs, so they also cover its preparation;
        // resetNormalState takes them off again.
        resistenceRepelAndJacked(true);
        addResistenceStatus(kStatusComa);
        m_fKeepingTime = getHenshinTime(this);
        m_pHenshin->setPrepareEnd(kPrepareTime);
        // The ends are points on one clock, not lengths: with a keeping time of 8 s, keeping ends
        // at kPrepareTime + 8 and the cancel phase kCancelTime after that.
        m_pHenshin->setKeepingEnd(kPrepareTime + m_fKeepingTime);
        m_pHenshin->setCancelEnd(kPrepareTime + m_fKeepingTime + kCancelTime);
        m_pHenshin->run();
        setTransformed(true);
    } else if (actionId == kActionWakeEnd) {
        stopMove();
    }
    // During the cancel phase the control module is told at once that the hit is over, yet the hit
    // action itself still goes on to the base class.
    if (status == CRVHenshin::kCancel && actionId == kActionHit) {
        if (auto* control = dynamic_cast<CRVSpriteControlled*>(getControlModule()))
            control->onActionFinish(kActionHit);
    }
    const bool keeping = m_pHenshin->getStatus() == CRVHenshin::kKeeping;
    // While keeping, a hit is reported as finished without being played, so whatever waits for its
    // end can go on and the stance pose is not broken.
    if (keeping && actionId == kActionHit) {
        onActionFinish(this, kActionHit);
        return;
    }
    CRVSpriteHero::changeAction(stanceAction(actionId, keeping));
}

void CRVSpriteRoleQuessaly::update(float dt) {
    // The stance clock stands still during a cut-in, so the cut-in costs no keeping time.
    if (!isInCutIn()) m_pHenshin->stepHenshin(dt);
    CRVSpriteHero::update(dt);
}

void CRVSpriteRoleQuessaly::addDefend() {
    // The flag lets the bonus count once however often this is called. DEF 500 with a bonus of 300
    // becomes 800 and returns to 500 in minusDefend, provided m_nDefBonus is not changed in
    // between.
    if (!m_bDefendAdded) setDp(getDp() + m_nDefBonus);
    m_bDefendAdded = true;
    clockWakeButton(m_fKeepingTime);
}

void CRVSpriteRoleQuessaly::minusDefend() {
    if (m_bDefendAdded) setDp(getDp() - m_nDefBonus);
    m_bDefendAdded = false;
    m_pHenshin->pause();
}

void CRVSpriteRoleQuessaly::resetNormalState() {
    resistenceRepelAndJacked(false);
    removeResistenceStatus(kStatusComa);
    setTransformed(false);
}

bool CRVSpriteRoleQuessaly::setStatus(int kind, CRVStatusParam* request) {
    // Returning true reports the injury as handled although nothing is applied; this holds in all
    // three phases, not just while keeping.
    if (kind == kStatusInjured && inStance(m_pHenshin->getStatus())) return true;
    return CRVSpriteHero::setStatus(kind, request);
}

// Ends a running stance at once (a stance waiting for the brain is let go
// first), so the DEF bonus and the resistances come off; without a stance
// it changes nothing.
void CRVSpriteRoleQuessaly::interrupt() {
    lua_CRVSpriteRole::interrupt();
    heroFinishHenshin(m_pHenshin.get());
}

// A unit back in the pool keeps no stance, applied bonus or resistance.
// The bonus its wake item gave stays for its next life: the wake attack
// reads its item only when it is made.
void CRVSpriteRoleQuessaly::reset() {
    heroFinishHenshin(m_pHenshin.get());
    // Also when the stance's callbacks were already let go (off stage).
    if (m_bDefendAdded) setDp(getDp() - m_nDefBonus);
    m_bDefendAdded = false;
    if (getTransformed()) resetNormalState();
    m_pHenshin->init();
    // A unit on stage gets no new onEnter, so its callbacks are set here; one off stage gets them
    // when it enters.
    if (isRunning()) setCallbacks();
    CRVSpriteHero::reset();
    m_fKeepingTime = 0;
}

// --- the wake attack ---

void CRVSpriteWakeQuessaly::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fWakeDamageBonus = item->getFloat("fWakeDamageBonus", 1, 1.0f);
    // The bonus is stored on the unit because the stance callbacks apply it there. A host of
    // another type is left alone.
    if (auto* quessaly = dynamic_cast<CRVSpriteRoleQuessaly*>(host()))
        quessaly->setDefBonus(item->getInt("nWakeAddDEF", 1, 9999));
}

void CRVSpriteWakeQuessaly::checkDamageBonus() {
    CRVSpriteFightHeavy::checkDamageBonus();
    // This replaces whatever bonus the base class worked out, and only for the wake action; other
    // actions keep the base result.
    if (m_nFightAction == kActionWake) m_fDamageBonus = m_fWakeDamageBonus;
}

// --- the brain ---

namespace {

using namespace CRVSpriteBrainRoleLeaves;

int stanceOf(Role* role) {
    auto* quessaly = dynamic_cast<CRVSpriteRoleQuessaly*>(role);
    // A role of another type counts as having no stance, so a wait for the stance to finish ends
    // at once for it.
    return quessaly ? quessaly->getHenshinStatus() : CRVHenshin::kNone;
}

bool isHenshinCancal(Role* role) {
    return stanceOf(role) == CRVHenshin::kCancel;
}

bool isHenshinCancalFinish(Role* role) {
    return stanceOf(role) == CRVHenshin::kNone;
}

bool isHenshin(Role* role) {
    return inStance(stanceOf(role));
}

void runHenshin(Role* role) {
    if (auto* quessaly = dynamic_cast<CRVSpriteRoleQuessaly*>(role)) quessaly->getHenshin()->pause();
}

} // namespace

void CRVSpriteBrainQuessaly::initBehaviorTree() {
    // The cancel branch stands before the ordinary orders, so the closing action and the wait for
    // the stance's end come first; birth and shackle still go ahead of it. Death handling runs in
    // parallel and does not wait for this.
    BehaviorTree::BehaviorTreeNode* cancel =
        sequence({is(&isHenshinCancal, true), action(kActionWakeEnd), call(&runHenshin),
                  waitFor(&isHenshinCancalFinish, true)});
    BehaviorTree::BehaviorTreeNode* order =
        priority({initBrainBorn(), initBrainShackle(), cancel, initBrainOrder()});
    setRoot(parallel({forever(order), initBrainDead()}));
}

BehaviorTree::BehaviorTreeNode* CRVSpriteBrainQuessaly::initBrainFight() {
    // In any stance phase the first branch is tried before the hero's usual fight branch, which
    // serves as the fallback.
    return priority({sequence({is(&isHenshin, true), moveStatus(4)}), CRVSpriteBrainHero::initBrainFight()});
}
