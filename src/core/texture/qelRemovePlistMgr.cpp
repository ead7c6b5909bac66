/*
 * Runs the postponed sheet removals by handing each stored name to qelUtil once and then emptying
 * the list.
 */
#include "src/core/texture/qelRemovePlistMgr.h"

#include "src/core/util/qelUtil.h"

qelRemovePlistMgr* qelRemovePlistMgr::shared() {
    static qelRemovePlistMgr s_instance;
    return &s_instance;
}

void qelRemovePlistMgr::removePlistAndTexture() {
    if (m_deferred.empty()) return;
    // Looping over a copy keeps the iteration valid if a retry calls defer; an entry added that
    // way is dropped by the clear below.
    const auto retries = m_deferred;
    for (const auto& [name, sheet] : retries)
        qelUtil::removePlistAndTexture(sheet);
    m_deferred.clear();
}
