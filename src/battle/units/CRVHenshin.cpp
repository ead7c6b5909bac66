/*
 * Keeps the status, running flag and four callbacks of a timed change, and gives derived classes
 * enter as the step between statuses. init and run both put the status back to none and raise the
 * generation, which enter compares to learn whether a callback restarted the state.
 */
#include "src/battle/units/CRVHenshin.h"

#include "engine/actions/CallFunc.h"

namespace {

void replaceCallback(engine::CallFunc*& slot, engine::CallFunc* callback) {
    engine::replaceRetained(slot, callback);
}

} // namespace

CRVHenshin::CRVHenshin() = default;

CRVHenshin::~CRVHenshin() {
    cleanCallBack();
}

void CRVHenshin::init() {
    m_nStatus = kNone;
    m_bRunning = false;
    // Callbacks must be set after init, because it drops them; run keeps them.
    cleanCallBack();
    ++m_uGeneration;
}

void CRVHenshin::run() {
    m_bRunning = true;
    m_nStatus = kNone;
    ++m_uGeneration;
}

void CRVHenshin::setNoneToPrepareCallback(engine::CallFunc* callback) {
    replaceCallback(m_pNoneToPrepare, callback);
}

void CRVHenshin::setPrepareToKeepingCallback(engine::CallFunc* callback) {
    replaceCallback(m_pPrepareToKeeping, callback);
}

void CRVHenshin::setKeepingToCancelCallback(engine::CallFunc* callback) {
    replaceCallback(m_pKeepingToCancel, callback);
}

void CRVHenshin::setCancelToNoneCallback(engine::CallFunc* callback) {
    replaceCallback(m_pCancelToNone, callback);
}

void CRVHenshin::cleanCallBack() {
    for (engine::CallFunc** slot :
         {&m_pNoneToPrepare, &m_pPrepareToKeeping, &m_pKeepingToCancel, &m_pCancelToNone})
        replaceCallback(*slot, nullptr);
}

bool CRVHenshin::enter(int status, engine::CallFunc* callback) {
    m_nStatus = status;
    if (!callback) return true;
    // The status alone cannot reveal a restart that came back to the same status, so the
    // generation is compared too.
    const unsigned generation = m_uGeneration;
    engine::RefPtr<engine::CallFunc> keep(callback);
    callback->execute();
    return generation == m_uGeneration && m_nStatus == status;
}
