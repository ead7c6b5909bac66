/*
 * Advances the oldest load request by one update per run and holds a reference on each request
 * until it finishes or the queue is cleared. Creating the shared instance also registers the
 * listener that empties the queue when a script state closes.
 */
#include "src/scene/qelDwqLoader.h"

#include "src/scene/qelDwqLoaderSequence.h"

#include "src/core/lua/LuaState.h"

#include <algorithm>

namespace {
qelDwqLoader* s_pShared = nullptr;
}

qelDwqLoader* qelDwqLoader::shared() {
    if (!s_pShared) {
        s_pShared = new qelDwqLoader();
        lua_managerEx::addCloseListener(&qelDwqLoader::stateClosing);
    }
    return s_pShared;
}

void qelDwqLoader::purge() {
    delete s_pShared;
    s_pShared = nullptr;
}

qelDwqLoader::~qelDwqLoader() {
    lua_managerEx::removeCloseListener(&qelDwqLoader::stateClosing);
    clear();
}

void qelDwqLoader::clear() {
    std::vector<qelDwqLoaderSequence*> sequences;
    // The member list is emptied first, so code reached from a release sees no half-released
    // entries.
    sequences.swap(m_sequences);
    for (qelDwqLoaderSequence* sequence : sequences)
        sequence->release();
}

void qelDwqLoader::pushSequence(qelDwqLoaderSequence* sequence) {
    if (!sequence) return;
    sequence->retain();
    m_sequences.push_back(sequence);
}

void qelDwqLoader::run() {
    if (m_sequences.empty()) return;
    qelDwqLoaderSequence* sequence = m_sequences.front();
    // Kept while it runs: a completion callback may load more files.
    sequence->retain();
    if (sequence->upDate(sequence->scriptState())) {
        // Searched again because a callback may have changed the queue; if the request is gone,
        // clear has already released the queue's hold.
        const auto it = std::find(m_sequences.begin(), m_sequences.end(), sequence);
        if (it != m_sequences.end()) {
            m_sequences.erase(it);
            sequence->release();
        }
    }
    sequence->release();
}

void qelDwqLoader::stateClosing(lua_State*) {
    if (s_pShared) s_pShared->clear();
}
