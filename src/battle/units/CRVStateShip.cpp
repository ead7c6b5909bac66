/*
 * Creates status effects by kind and holds what they share: copied requests, one-shot timers and
 * the rules for replacing one another. A status starts out running, and a delayed stop adds a
 * timer that the controller's schedule drives through update. When it expires, the virtual stop
 * for the kind is called with the remembered controller. Timers and visits both depend on that
 * controller, which is not retained, so it has to outlive its use here.
 */
#include "src/battle/units/CRVStateShip.h"

#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVStateShipKinds.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

namespace {

template <class T> CRVStateShip* make() {
    return new T();
}

using Maker = CRVStateShip* (*)();
// Indexed by kind, so the order must match status_kind: 5 makes Sleep. Slot 0 is null because
// kinds begin at 1.
constexpr Maker kMakers[] = {
    nullptr,
    &make<CRVStateShipComa>,
    &make<CRVStateShipBurn>,
    &make<CRVStateShipFreezing>,
    &make<CRVStateShipParalysing>,
    &make<CRVStateShipSleep>,
    &make<CRVStateShipTerror>,
    &make<CRVStateShipPoisoning>,
    &make<CRVStateShipDisorder>,
    &make<CRVStateShipSlow>,
    &make<CRVStateShipSilence>,
    &make<CRVStateShipImpact>,
    &make<CRVStateShipRepel>,
    &make<CRVStateShipJacked>,
    &make<CRVStateShipInjured>,
    &make<CRVStateShipSilp>,
    &make<CRVStateShipWind>,
    &make<CRVStateShipJump>,
    &make<CRVStateShipEvade>,
    &make<CRVStateShipImmobilize>,
    &make<CRVStateShipUpthrow>,
    &make<CRVStateShipBlock>,
    &make<CRVStateShipFall>,
    &make<CRVStateShipHalt>,
};
// Catches a missing or extra entry (24 slots for a last kind of 23), but not two entries in the
// wrong order.
static_assert(std::size(kMakers) == status_kind::Last + 1);

bool isAirKind(int32_t kind) {
    return kind == status_kind::Repel || kind == status_kind::Jacked || kind == status_kind::Jump ||
           kind == status_kind::Upthrow;
}

} // namespace

CRVStateShip::~CRVStateShip() {
    if (m_pParam) m_pParam->release();
    if (m_pNextParam) m_pNextParam->release();
}

CRVStateShip* CRVStateShip::create(int32_t kind) {
    if (kind < status_kind::First || kind > status_kind::Last) return nullptr;
    CRVStateShip* status = kMakers[kind]();
    status->autorelease();
    return status;
}

lua_CRVSpriteAI* CRVStateShip::getLiveSrc() const {
    lua_CRVSpriteAI* src = getSrc();
    // The weak reference is tested before src is dereferenced, as the raw pointer may outlive its
    // unit; the id then rules out a unit reused under a new identity.
    if (!src || !m_srcRef.get() || src->getUnitID() != m_nSrcUnitID) return nullptr;
    return src;
}

void CRVStateShip::assign(CRVStatusParam*& slot, const CRVStatusParam* param) {
    if (!param) {
        if (slot) slot->release();
        slot = nullptr;
        return;
    }
    // The slot's own object may be passed back in; there is nothing to copy then.
    if (param == slot) return;
    if (!slot) slot = new CRVStatusParam();
    *slot = *param;
}

void CRVStateShip::setParam(const CRVStatusParam* param) {
    assign(m_pParam, param);
    lua_CRVSpriteAI* src = getSrc();
    // Taken with the copy, while the source is still the unit that caused the status; getLiveSrc
    // compares against these later.
    m_srcRef.reset(src);
    m_nSrcUnitID = src ? src->getUnitID() : 0;
}

void CRVStateShip::setNextState(const CRVStatusParam* param) {
    assign(m_pNextParam, param);
}

// --- timers ---

void CRVStateShip::scheduleOnce(TimerCallback callback, float delay) {
    // Without a controller there is no schedule, so the request is dropped silently.
    if (!m_pController || !callback) return;
    m_pController->scheduleState(this);
    m_timers.push_back(Timer{callback, delay, 0.0f});
}

void CRVStateShip::stop(CRVSpriteControlled* controller, float delay) {
    if (!m_bRunning) return;
    m_pController = controller;
    // Earlier delayed stops are not replaced; the one that expires first ends the status.
    scheduleOnce(&CRVStateShip::stopByTimer, delay);
}

void CRVStateShip::stopByTimer(float) {
    stop();
}

void CRVStateShip::stop() {
    // Passes the stored controller to the virtual overload, so the kind's own end routine runs.
    // Without a controller the status stays running.
    if (m_bRunning && m_pController) stop(m_pController);
}

void CRVStateShip::stop(CRVSpriteControlled*) {
    m_bRunning = false;
}

void CRVStateShip::update(float dt) {
    if (m_timers.empty()) {
        // Unscheduling waits for the first step that finds no timers, rather than happening when
        // the last one fires.
        if (m_pController) m_pController->unscheduleState(this);
        return;
    }
    // A callback can end the status and cause its release, while the loop still reads m_bRunning
    // afterwards.
    engine::RefPtr<CRVStateShip> keep(this);
    for (auto it = m_timers.begin(); it != m_timers.end() && m_bRunning;) {
        it->elapsed += dt;
        // Strictly greater: with a delay of 1 and steps of 0.25, the fourth step reaches exactly 1
        // and the fifth fires.
        if (it->elapsed > it->delay) {
            // Copied and erased before the call, so the iterator already points past this timer
            // and the callback is free to add new ones to the list.
            const TimerCallback callback = it->callback;
            it = m_timers.erase(it);
            (this->*callback)(dt);
        } else {
            ++it;
        }
    }
}

// --- arbitration rules ---

bool CRVStateShip::isEnableParallel(const CRVStateShip* current) const {
    return !current || current->getKind() != status_kind::Sleep;
}

bool CRVStateShip::isEnableCover(const CRVStateShip* current) const {
    return isEnableCoverBase(current);
}

bool CRVStateShip::isEnableCoverBase(const CRVStateShip* current) const {
    // Equal priority does not cover; the newcomer has to be strictly higher.
    return !current || current->getPriority() < m_nPriority;
}

bool CRVStateShip::isEnableCoverSameOrBase(const CRVStateShip* current) const {
    if (current && current->getKind() == m_nKind) return true;
    return isEnableCoverBase(current);
}

// A status of the same kind passes regardless of priority, even an air kind. Otherwise an air kind
// blocks whatever the newcomer's priority is.
bool CRVStateShip::isEnablePriorNonAir(const CRVStateShip* current) const {
    if (!current || current->getKind() == m_nKind) return true;
    return current->getPriority() < m_nPriority && !isAirKind(current->getKind());
}

bool CRVStateShip::isEnableDeathVisit() const {
    return !m_pController || !m_pController->isControlActionRunning();
}

bool CRVStateShip::interruptAndVisit(CRVSpriteControlled* controller) {
    // Stored first because the visit routines fetch the controller from the status, not from an
    // argument.
    m_pController = controller;
    if (controller) controller->stopActionFromNextStep();
    visit(0);
    return true;
}

bool CRVStateShip::rememberAndVisit(CRVSpriteControlled* controller) {
    m_pController = controller;
    visit(0);
    return true;
}
