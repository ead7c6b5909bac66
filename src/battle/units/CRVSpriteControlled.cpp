/*
 * Runs the statuses that act on a battle unit, each with a control part, which one status at a
 * time may hold, and a numeric part that may run beside another's control. statusControl() admits
 * a request and starts the parts that pass. endControl() hands the control to the queue, then
 * status_end() sends a chained request and drops the status. update() steps scheduled statuses and
 * the build-up gauges, whose steps raise statuses through askStatus(). The active set, queue,
 * schedule and current control each hold their own reference to a status.
 */
#include "src/battle/units/CRVSpriteControlled.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/StatusValueData.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr int kOrderJump = 10006;
constexpr int kOrderEvade = 10007;

// Recognises the FLT_MAX mark set by reliefInjuredInterval(). Neighbouring floats up there lie
// about 2e31 apart, so in effect only the exact mark matches.
bool isAlwaysPast(float timer) {
    return std::fabs(timer - FLT_MAX) <= kEpsilon;
}

void post(const char* name, CRVStatusParam* request) {
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(name, request);
}

} // namespace

CRVSpriteControlled::CRVSpriteControlled() = default;

CRVSpriteControlled::~CRVSpriteControlled() {
    releaseMembers();
}

// --- module life ---

void CRVSpriteControlled::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteModule::setConfig(item);
    const lua_CRVSpriteAI* unit = getUnit();
    const int level = unit ? unit->getLevel() : 1;
    // Without an item, or with no such key in it, the interval is 2.0; without a unit the value is
    // read for level 1.
    m_fInjuredInterval = item ? item->getFloat("fHitInterval", level, 2.0f) : 2.0f;
}

void CRVSpriteControlled::reset() {
    CRVSpriteModule::reset();
    m_fInjuredTimer = 0;
    // Must come before releaseMembers(), which only drops references: the end routines that undo
    // effects on the unit run from here.
    endAllStatus();
    m_bControlActionRunning = false;
    releaseMembers();
}

void CRVSpriteControlled::recover() {
    // The three gauges are made and destroyed together, so the first stands for all. A second call
    // keeps the points gathered so far; after reset() new gauges are built.
    if (m_buildUps[0]) return;
    lua_CRVSpriteAI* unit = getUnit();
    m_buildUps[0] = std::make_unique<StatusValueIgnite>(unit);
    m_buildUps[1] = std::make_unique<StatusValueFreeze>(unit);
    m_buildUps[2] = std::make_unique<StatusValueParalyse>(unit);
}

void CRVSpriteControlled::update(float dt) {
    CRVSpriteModule::update(dt);
    if (!getActive()) return;
    // A status step may release the last outside reference to this module while the loops below
    // still use it.
    engine::RefPtr<CRVSpriteControlled> keep(this);
    // Counts up from 0 after a hit. The two marks stand still: -1 fails the comparison, and
    // FLT_MAX is left out by isAlwaysPast().
    if (!isAlwaysPast(m_fInjuredTimer) && m_fInjuredTimer > -1.0f) m_fInjuredTimer += dt;
    // A step may end statuses and start others: step those scheduled now
    // that are still scheduled when their turn comes.
    std::vector<engine::RefPtr<CRVStateShip>> scheduled(m_schedule.begin(), m_schedule.end());
    for (const engine::RefPtr<CRVStateShip>& status : scheduled)
        if (std::find(m_schedule.begin(), m_schedule.end(), status.get()) != m_schedule.end())
            status->update(dt);
    // Gauges are null before recover() and after a status step that reset the module.
    for (const std::unique_ptr<StatusValueData>& gauge : m_buildUps)
        if (gauge) updateStatusValue(gauge.get(), dt);
}

// Leaving the running battle releases the statuses; a unit only detached
// from the battle layer keeps them.
void CRVSpriteControlled::onExit() {
    // The statuses must end before the base class handles the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        endAllStatus();
        releaseMembers();
    }
    CRVSpriteModule::onExit();
}

// --- orders and requests ---

bool CRVSpriteControlled::orderControl(int order) {
    // Tells whether the order may go ahead. Order 0 passes, and a jump passes only if its status
    // really started. An evade tries its status, ignores the outcome and, like the remaining
    // orders, is refused only in wake state 2.
    if (order == 0) return true;
    lua_CRVSpriteAI* unit = getUnit();
    if (order == kOrderJump)
        return unit && unit->getEnableJump() && statusControl(status_kind::Jump, nullptr);
    if (order == kOrderEvade) statusControl(status_kind::Evade, nullptr);
    return !(unit && unit->getWakeState() == 2);
}

// Starts a status if at least one of its two parts passes. The request is written to: kind,
// overlay and host are filled in here. False can also mean that the status was put in the control
// queue and will start later, when its numeric part was refused now.
bool CRVSpriteControlled::statusControl(int kind, CRVStatusParam* request) {
    engine::RefPtr<CRVStateShip> status(CRVStateShip::create(kind));
    lua_CRVSpriteAI* unit = getUnit();
    if (!status || !unit) return false;
    if (unit->isResistenceStatus(kind)) return false;
    const bool overlay = hasStatus(kind);
    // A second status of a kind already active is let in only if the status itself allows
    // overlays.
    if (overlay && !status->isEnableOverlay()) return false;
    CRVStatusParam defaults;
    CRVStatusParam* param = request ? request : &defaults;
    param->kind = kind;
    param->overlay = overlay;
    param->host = unit;
    // The notifications and status routines below may drop the last outside reference to this
    // module.
    engine::RefPtr<CRVSpriteControlled> keep(this);
    post(notification::StatusBegin, param);
    status->setParam(param);
    // A status that would break into the waking is refused as a whole if the unit may not be
    // interrupted. StatusBegin has been posted by now, so observers can see a begin without a
    // succeed.
    if (unit->getWakeState() == 2 && status->isEnableCoverWaking() && !unitEnableInterruptWake())
        return false;
    // Has to precede checkControl(): it compares the new status with the current control, and
    // checkControl() may make the new status itself the current one.
    const bool numericOk = checkNumeric(status.get());
    const bool controlOk = checkControl(status.get());
    if (!numericOk && !controlOk) return false;
    // Joins the active set before its routines run, so that one ending inside control() is found
    // and removed by status_end().
    addState(status.get());
    // Also set before control(), so that a status ending at once still chains its next one.
    if (param->next) setNextStatus(status.get(), param->next);
    if (controlOk) status->control(this);
    // control() may already have ended the status; its numeric part must not start then.
    if (numericOk && status->isRunning()) status->numeric(this);
    post(notification::StatusSucceed, param);
    return true;
}

bool CRVSpriteControlled::askStatus(int kind, CRVStatusParam* request) {
    return unitSetStatus(kind, request);
}

bool CRVSpriteControlled::checkNumeric(CRVStateShip* status) {
    // Beside a running control the numeric part needs the status's consent to run in parallel;
    // with no control held, enableNumeric() alone decides.
    if (m_pCurrentControl && !status->isEnableParallel(m_pCurrentControl)) return false;
    return status->enableNumeric(this);
}

// Decides whether the status takes the control now, and makes room for it. The unit's situation is
// checked first. Against a current control there are three outcomes: the new status covers it and
// stops it, outranks it and sends it to the queue, or yields and perhaps waits there itself.
bool CRVSpriteControlled::checkControl(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    if (isBoss() && !status->isEnableControlBoss()) return false;
    if (unitIsFighting() && !status->isEnableCoverAttackAction()) return false;
    if (unit && unit->getWakeState() == 2 && !status->isEnableCoverWaking()) return false;
    if (CRVStateShip* current = m_pCurrentControl) {
        // Both stopping the current control and replacing it can drop its last reference.
        engine::RefPtr<CRVStateShip> keep(current);
        if (status->isEnableCover(current)) {
            current->stop(this);
        } else if (status->isEnablePrior(current)) {
            // Queued with false because it has already started: on resuming it becomes the current
            // control again without a second control() call.
            insertControlQueue(current, false);
        } else {
            // Queued with true because its control part has yet to start; popControlQueue() starts
            // it when its turn comes.
            if (status->isEnableQueue()) insertControlQueue(status, true);
            return false;
        }
    }
    if (!status->enableControl(this)) return false;
    setCurrentControl(status);
    return true;
}

// --- the active set, the current control and the queue ---

void CRVSpriteControlled::addState(CRVStateShip* status) {
    if (!status) {
        ENGINE_ASSERT(false, "statemust be valid");
        return;
    }
    // Membership is unique, so there is one reference to give back in removeState().
    if (hasState(status)) return;
    status->retain();
    m_activeStatuses.push_back(status);
}

void CRVSpriteControlled::removeState(CRVStateShip* status) {
    auto it = std::find(m_activeStatuses.begin(), m_activeStatuses.end(), status);
    if (it == m_activeStatuses.end()) return;
    m_activeStatuses.erase(it);
    status->release();
}

bool CRVSpriteControlled::hasState(const CRVStateShip* status) const {
    return std::find(m_activeStatuses.begin(), m_activeStatuses.end(), status) != m_activeStatuses.end();
}

void CRVSpriteControlled::setCurrentControl(CRVStateShip* status) {
    if (status == m_pCurrentControl) return;
    // The new status is retained and stored before the old one is released, so a release with side
    // effects already finds the new control in place.
    if (status) status->retain();
    CRVStateShip* previous = m_pCurrentControl;
    m_pCurrentControl = status;
    if (previous) previous->release();
}

// Ascending priority from front to back; among equal priorities the latest
// resumes first; a status below every queued one is dropped.
void CRVSpriteControlled::insertControlQueue(CRVStateShip* status, bool startOnResume) {
    if (!status) {
        ENGINE_ASSERT(false, "statemust be valid");
        return;
    }
    std::size_t at = m_controlQueue.size();
    // With queued priorities 1, 3, 5, a new 3 steps past the 5, stops at the equal 3 and goes in
    // between them: 1, 3, new 3, 5. The back resumes first, so the order is 5, new 3, old 3, 1.
    while (at > 0 && status->getPriority() < m_controlQueue[at - 1].status->getPriority())
        --at;
    // A new 0 in that example reaches the front and is dropped without being retained; an empty
    // queue takes any priority.
    if (at == 0 && !m_controlQueue.empty()) return;
    status->retain();
    m_controlQueue.insert(m_controlQueue.begin() + static_cast<std::ptrdiff_t>(at), {status, startOnResume});
}

// Called for a status that gives up its claim on the control. One that is merely waiting loses its
// queue entry and the current control stays; the current one hands over to the back of the queue,
// or to nobody if it is empty.
void CRVSpriteControlled::popControlQueue(CRVStateShip* status) {
    if (!status) {
        ENGINE_ASSERT(false, "statemust be valid");
        return;
    }
    if (status != m_pCurrentControl) {
        for (auto it = m_controlQueue.begin(); it != m_controlQueue.end(); ++it) {
            if (it->status != status) continue;
            m_controlQueue.erase(it);
            status->release();
            return;
        }
        return;
    }
    if (m_controlQueue.empty()) {
        setCurrentControl(nullptr);
        return;
    }
    const QueueEntry entry = m_controlQueue.back();
    m_controlQueue.pop_back();
    // Takes a reference before the queue's own is released, as that may be the last one.
    engine::RefPtr<CRVStateShip> resumed(entry.status);
    entry.status->release();
    setCurrentControl(resumed.get());
    // A status that was pushed aside earlier is done here: being the current control again is all
    // it needs.
    if (!entry.startOnResume || !resumed->enableControl(this)) return;
    // A status that waited without starting starts now, numeric part too,
    // so that its own time ends it.
    const bool started = hasState(resumed.get());
    if (!started) addState(resumed.get());
    resumed->control(this);
    if (!started && resumed->isRunning() && checkNumeric(resumed.get())) resumed->numeric(this);
}

void CRVSpriteControlled::setNextStatus(CRVStateShip* status, const CRVStatusParam* next) {
    status->setNextState(next);
    // The chained request is the status's own copy from now on; the
    // caller's request need not outlive this call.
    if (CRVStatusParam* own = status->getNextParam()) own->next = nullptr;
    // Points the status's own parameters at its copy as well, so both ways to the chained request
    // agree.
    if (CRVStatusParam* param = status->getParam()) param->next = status->getNextParam();
}

void CRVSpriteControlled::checkNextStatus(CRVStateShip* status) {
    const CRVStatusParam* next = status->getNextParam();
    if (!next) return;
    // A copy, because the request gets filled in on its way and the status holding the original is
    // about to be dropped.
    CRVStatusParam chained(*next);
    unitSetStatus(chained.kind, &chained);
}

void CRVSpriteControlled::status_end(CRVStateShip* status) {
    if (!status) {
        ENGINE_ASSERT(false, "statemust be valid");
        return;
    }
    // The set and the schedule may hold the last references to the status, and the chained request
    // or an observer may release this module.
    engine::RefPtr<CRVStateShip> keep(status);
    engine::RefPtr<CRVSpriteControlled> self(this);
    CRVStatusParam ended;
    // Copied before anything else changes, so that StatusEnd can still describe the status after
    // its removal.
    ended.initWithOther(status->getParam());
    // The chained request goes out while the ending status is still in the active set, so
    // hasStatus() still reports the old kind.
    checkNextStatus(status);
    unscheduleState(status);
    removeState(status);
    post(notification::StatusEnd, &ended);
}

void CRVSpriteControlled::scheduleState(CRVStateShip* status) {
    // A status is listed once, so update() steps it once per frame however often it is scheduled.
    if (!status || std::find(m_schedule.begin(), m_schedule.end(), status) != m_schedule.end()) return;
    status->retain();
    m_schedule.push_back(status);
}

void CRVSpriteControlled::unscheduleState(CRVStateShip* status) {
    auto it = std::find(m_schedule.begin(), m_schedule.end(), status);
    if (it == m_schedule.end()) return;
    m_schedule.erase(it);
    status->release();
}

// --- queries and stops ---

bool CRVSpriteControlled::hasStatus(int kind) const {
    return std::any_of(m_activeStatuses.begin(), m_activeStatuses.end(),
                       [kind](const CRVStateShip* status) { return status->getKind() == kind; });
}

bool CRVSpriteControlled::hasMultiStatus(uint32_t mask) const {
    return std::any_of(m_activeStatuses.begin(), m_activeStatuses.end(), [mask](const CRVStateShip* status) {
        // Each kind maps to a bit; one active status inside the mask is enough.
        return (status_kind::bit(status->getKind()) & mask) != 0;
    });
}

bool CRVSpriteControlled::stopEach(const std::vector<CRVStateShip*>& statuses) {
    // Copied with references because stop() changes the active set, and stopAllStatus() passes
    // that very vector in.
    std::vector<engine::RefPtr<CRVStateShip>> kept(statuses.begin(), statuses.end());
    for (const engine::RefPtr<CRVStateShip>& status : kept)
        status->stop(this);
    return !kept.empty();
}

bool CRVSpriteControlled::stopStatus(int kind, const lua_CRVSpriteAI* src) {
    std::vector<CRVStateShip*> chosen;
    // A null src matches statuses from any source.
    for (CRVStateShip* status : m_activeStatuses)
        if (status->getKind() == kind && (!src || status->getSrc() == src)) chosen.push_back(status);
    return stopEach(chosen);
}

bool CRVSpriteControlled::stopMultiStatus(uint32_t mask) {
    std::vector<CRVStateShip*> chosen;
    for (CRVStateShip* status : m_activeStatuses)
        if (status_kind::bit(status->getKind()) & mask) chosen.push_back(status);
    return stopEach(chosen);
}

void CRVSpriteControlled::stopAllStatus() {
    stopEach(m_activeStatuses);
}

// Each status's end routine undoes its effect on the unit; the ends resume
// nothing and chain nothing meanwhile.
void CRVSpriteControlled::endAllStatus() {
    // With the queue empty, popControlQueue() sets the control to null instead of resuming a
    // waiting status.
    clearControlQueue();
    std::vector<CRVStateShip*> running;
    for (CRVStateShip* status : m_activeStatuses) {
        if (!status->isRunning()) continue;
        // Both places that can hold the chained request are emptied, so checkNextStatus() finds
        // nothing to start.
        status->setNextState(nullptr);
        if (CRVStatusParam* param = status->getParam()) param->next = nullptr;
        running.push_back(status);
    }
    stopEach(running);
    // End routines may have queued statuses meanwhile; those go too.
    clearControlQueue();
}

// --- answers of the current control ---

bool CRVSpriteControlled::isHitRecover() const {
    return m_pCurrentControl && m_pCurrentControl->isHitRecover();
}

bool CRVSpriteControlled::isEnableWake() const {
    // With no control held, waking and death are allowed, while hit recovery and the two waiting
    // questions answer false.
    return !m_pCurrentControl || m_pCurrentControl->isEnableWake();
}

bool CRVSpriteControlled::isEnableDeath() const {
    return !m_pCurrentControl || m_pCurrentControl->isEnableDeath();
}

bool CRVSpriteControlled::askForWaitingStatus() const {
    return m_pCurrentControl && m_pCurrentControl->isAskForWaiting();
}

bool CRVSpriteControlled::askForNoWaitStatus() const {
    return m_pCurrentControl && m_pCurrentControl->isAskForNoWait();
}

// --- the hit interval ---

void CRVSpriteControlled::onActionFinish(int action) {
    // Only the end of the hit action matters, and only while an Injured status holds the control;
    // that status is then stopped here.
    if (action != kHit || !m_pCurrentControl || m_pCurrentControl->getKind() != status_kind::Injured) return;
    // Starts the interval anew from 0, unless relief is on, whose mark has to survive the hit.
    if (!isAlwaysPast(m_fInjuredTimer)) m_fInjuredTimer = 0;
    engine::RefPtr<CRVStateShip> injured(m_pCurrentControl);
    injured->stop(this);
}

void CRVSpriteControlled::reliefInjuredInterval(bool relief) {
    // FLT_MAX lies past any interval at once; withdrawing the relief makes the count start from 0.
    m_fInjuredTimer = relief ? FLT_MAX : 0;
}

void CRVSpriteControlled::disableInjured(bool disable) {
    // update() advances only timers above -1, so this value stays put until it is set anew.
    m_fInjuredTimer = disable ? -1.0f : 0;
}

// --- build-up gauges ---

void CRVSpriteControlled::setIgniting(int points) {
    setStatusValue(m_buildUps[0].get(), points);
}

void CRVSpriteControlled::setFreezing(int points) {
    setStatusValue(m_buildUps[1].get(), points);
}

void CRVSpriteControlled::setParalysing(int points) {
    setStatusValue(m_buildUps[2].get(), points);
}

StatusValueData* CRVSpriteControlled::getStatusValue(int index) const {
    return index >= 0 && index < 3 ? m_buildUps[static_cast<std::size_t>(index)].get() : nullptr;
}

void CRVSpriteControlled::setStatusValue(StatusValueData* gauge, int points) {
    // Step 3 is the top: further points are ignored until the timer has run out and emptied the
    // gauge.
    if (!gauge || gauge->step == 3) return;
    gauge->setPoint(gauge->getPoint() + points);
    upgradeStatusValue(gauge);
}

// Raises the gauge by at most one step per call, however many points came in. From step 0 it
// compares with nTriggerStep_1 and, if reached, asks for the status at level 1. All three gauges
// read their thresholds and times from the same item.
void CRVSpriteControlled::upgradeStatusValue(StatusValueData* gauge) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* item = set ? set->find("ignite") : nullptr;
    if (!item) return;
    char key[32];
    std::snprintf(key, sizeof key, "nTriggerStep_%d", gauge->step + 1);
    if (gauge->getPoint() < item->getInt(key, 1, 0)) return;
    ++gauge->step;
    CRVStatusParam request;
    request.level = gauge->step;
    // Copied out because the gauge may be destroyed while the request runs.
    const int kind = gauge->kind;
    const int step = gauge->step;
    askStatus(kind, &request);
    // The request may have reset the module (a unit that died of it).
    if (!getStatusValue(0)) return;
    // Each step restarts the timer: steps 1 and 2 leave fUpgradeTime to reach the next one, step 3
    // lasts for fProtectTime.
    gauge->timer = item->getFloat(step == 3 ? "fProtectTime" : "fUpgradeTime", 1, 0.0f);
    gauge->timerRunning = true;
}

void CRVSpriteControlled::updateStatusValue(StatusValueData* gauge, float dt) {
    if (!gauge->timerRunning) return;
    gauge->timer -= dt;
    // With 0.05 left and steps of 0.02 the timer goes to 0.03, 0.01 and -0.01, and the third step
    // empties the gauge completely. Exactly 0 still counts as running.
    if (gauge->timer >= 0) return;
    gauge->setPoint(0);
    gauge->step = 0;
    gauge->timer = 0;
    gauge->timerRunning = false;
}

// --- clearing ---

void CRVSpriteControlled::clearStatus() {
    // Drops references without stopping anything: no end routine runs and no StatusEnd is posted
    // from here.
    setCurrentControl(nullptr);
    for (CRVStateShip* status : m_activeStatuses)
        status->release();
    m_activeStatuses.clear();
}

void CRVSpriteControlled::clearControlQueue() {
    std::vector<QueueEntry> queue;
    // Swapped out first, so code run by a release sees an empty queue rather than one being
    // walked.
    queue.swap(m_controlQueue);
    for (const QueueEntry& entry : queue)
        entry.status->release();
}

void CRVSpriteControlled::clearStateSchedule() {
    std::vector<CRVStateShip*> schedule;
    schedule.swap(m_schedule);
    for (CRVStateShip* status : schedule)
        status->release();
}

void CRVSpriteControlled::clearStatusValue() {
    for (std::unique_ptr<StatusValueData>& gauge : m_buildUps)
        gauge.reset();
}

void CRVSpriteControlled::releaseMembers() {
    clearStatus();
    clearControlQueue();
    clearStateSchedule();
    clearStatusValue();
}

// --- shared by the effect routines ---

float CRVSpriteControlled::getControlTimeRate() const {
    return isBoss() ? 0.5f : 1.0f;
}

bool CRVSpriteControlled::isBoss() const {
    const lua_CRVSpriteAI* unit = getUnit();
    return unit && unit->getNpcType() == 5;
}

float CRVSpriteControlled::getTimeWithBonus(const CRVStateShip* status, float time, float floor) const {
    if (!status) return time;
    // Time 3, bonus -2.5 and floor 1 give max(0.5, 1) = 1. Time 0.5, bonus -0.3 and floor 1 give
    // max(0.2, 0.5) = 0.5: the floor never lifts a short time above its own length.
    return std::max(time + status->getTimeBonus(), std::min(floor, time));
}

float CRVSpriteControlled::getUnifiedRandTime(float time) const {
    // Draws of 0 to 10 shift the time by -0.1 to +0.1 in steps of 0.02; for time 2, a draw of 0
    // gives 1.9 and 10 gives 2.1.
    return time + static_cast<float>(BF_rand() % 11) * 0.02f - 0.1f;
}

void CRVSpriteControlled::runControlAction(engine::FiniteTimeAction* action) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit || !action) return;
    // One control action at a time: the tag finds the earlier one, which has to go before the new
    // one starts under the same tag.
    unit->stopActionByTag(kControlActionTag);
    // The flag drops when the action has run to its end.
    engine::FiniteTimeAction* whole =
        engine::Sequence::create({action, call([this]() { m_bControlActionRunning = false; })});
    whole->setTag(kControlActionTag);
    m_bControlActionRunning = true;
    unit->runAction(whole);
}

void CRVSpriteControlled::stopControlAction() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->stopActionByTag(kControlActionTag);
    // Lowered by hand, because a stopped sequence never reaches the closing call that would do it.
    m_bControlActionRunning = false;
}

void CRVSpriteControlled::stopActionFromNextStep() {
    unitInterrupt();
    stopControlAction();
}

void CRVSpriteControlled::stopMove() {
    unitStopMove();
}

void CRVSpriteControlled::turnMoveDirection() {
    unitTurnMoveDirection();
}

void CRVSpriteControlled::resetFaceDirection() {
    lua_CRVSpriteAI* unit = getUnit();
    if (unit && !unit->isFaceToDirection(unit->getOffensive())) unit->turnAround();
}

void CRVSpriteControlled::remandWakeButton(bool remand) {
    unitRemandWakeButton(remand);
}

engine::Size CRVSpriteControlled::tileSize() const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as 1 by 1, so sizes scaled by it stay finite and nonzero.
    return map ? map->getTileSize() : engine::Size(1, 1);
}

float CRVSpriteControlled::configFloat(const char* key, float def, bool atUnitLevel) const {
    const lua_CRVSpriteAI* unit = getUnit();
    // The unit's level is used only on request and when there is a unit; otherwise the value for
    // level 1 is read.
    const int level = atUnitLevel && unit ? unit->getLevel() : 1;
    return m_pConfigItem ? m_pConfigItem->getFloat(key, level, def) : def;
}

engine::Point CRVSpriteControlled::configPoint(const char* key) const {
    const lua_CRVSpriteAI* unit = getUnit();
    const int level = unit ? unit->getLevel() : 1;
    return m_pConfigItem ? m_pConfigItem->getPoint(key, level, engine::Point()) : engine::Point();
}

bool CRVSpriteControlled::configBool(const char* key, bool def) const {
    return m_pConfigItem ? m_pConfigItem->getBool(key, 1, def) : def;
}

engine::FiniteTimeAction* CRVSpriteControlled::call(std::function<void()> function) {
    return engine::CallFunc::create(std::move(function));
}

engine::FiniteTimeAction* CRVSpriteControlled::playAction(int action) {
    return call([this, action]() {
        // The unit is looked up when the step runs, not when it is built, so a unit gone by then
        // is skipped.
        if (lua_CRVSpriteAI* unit = getUnit()) unit->changeAction(action);
    });
}

engine::FiniteTimeAction* CRVSpriteControlled::stopStep(CRVStateShip* status) {
    // The reference travels inside the callback, so the status stays alive as long as the action
    // may still call it.
    engine::RefPtr<CRVStateShip> kept(status);
    return call([kept]() { kept->stop(); });
}

lua_CRVSpriteAI* CRVSpriteControlled::unitFor(const CRVStateShip* status) const {
    ENGINE_ASSERT(status != nullptr, "statemust be valid");
    return status ? getUnit() : nullptr;
}

// Only the status holding the control owns the control action: one that
// ends while it waits leaves the running status's action alone.
void CRVSpriteControlled::endControl(CRVStateShip* status, bool stopAction, bool giveBackWakeButton) {
    // Stopped before the queue is popped, since a status resumed there may start a control action
    // of its own, which a later stop would kill.
    if (stopAction && status == m_pCurrentControl) stopControlAction();
    if (giveBackWakeButton) remandWakeButton(false);
    // Goes before status_end(), so that a chained request meets the resumed control, or none,
    // instead of the ending status.
    popControlQueue(status);
    status_end(status);
}

CRVSpriteControlled::JumpShape CRVSpriteControlled::jumpShape() const {
    const engine::Size tile = tileSize();
    JumpShape shape{};
    shape.rise = tile.height * configPoint("ptJumpPower").y;
    shape.top = 0.3f * tile.height;
    shape.prepare = configFloat("fJumpPrepareTime", 0);
    shape.hang = configFloat("fJumpHangTime", 0);
    // Half of what remains after preparing and hanging: a jump time of 1.0 with 0.2 and 0.1 leaves
    // 0.7, so 0.35.
    shape.climb = (configFloat("fJumpTime", 0) - shape.prepare - shape.hang) * 0.5f;
    shape.dust = configBool("bJumpDust", true);
    return shape;
}
