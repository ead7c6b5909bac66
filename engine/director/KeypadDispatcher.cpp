/*
 * Passes a back or menu key to a list of delegates that are not owned. Additions and removals
 * asked for while m_bLocked is set wait in m_pending, and the dispatch replays them through the
 * two force methods after its walk.
 */
#include "engine/director/KeypadDispatcher.h"

#include "engine/director/KeypadDelegate.h"

#include <algorithm>

namespace engine {

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (m_bLocked)
        m_pending.emplace_back(delegate, true);
    else
        forceAddDelegate(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (m_bLocked)
        m_pending.emplace_back(delegate, false);
    else
        forceRemoveDelegate(delegate);
}

void KeypadDispatcher::removeAllDelegates() {
    if (m_bLocked) {
        // An addition asked for later in the same dispatch is queued behind these removals and so
        // survives.
        for (KeypadDelegate* d : m_delegates)
            m_pending.emplace_back(d, false);
    } else {
        m_delegates.clear();
    }
}

void KeypadDispatcher::forceAddDelegate(KeypadDelegate* delegate) {
    if (!isRegistered(delegate)) m_delegates.push_back(delegate);
}

void KeypadDispatcher::forceRemoveDelegate(KeypadDelegate* delegate) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool KeypadDispatcher::dispatchKeypadMSG(KeypadMSGType type) {
    if (type != kTypeBackClicked && type != kTypeMenuClicked) return false;
    // A delegate may drop the last outside reference to this object; the extra one keeps its
    // members valid until the end.
    retain();
    m_bLocked = true;
    // Taken before the walk, since the replay below may empty the list.
    const bool any = !m_delegates.empty();
    for (std::size_t i = 0; i < m_delegates.size(); ++i) {
        KeypadDelegate* delegate = m_delegates[i];
        // A delegate removed earlier in this dispatch is skipped.
        bool removed = false;
        // The last request for a delegate decides: removed and then added again, it still gets
        // this key.
        for (const auto& [d, add] : m_pending) {
            if (d == delegate) removed = !add;
        }
        if (removed) continue;
        if (type == kTypeBackClicked)
            delegate->onKeyBack();
        else
            delegate->onKeyMenu();
    }
    m_bLocked = false;
    std::vector<std::pair<KeypadDelegate*, bool>> pending;
    pending.swap(m_pending);
    // Replay follows the order of the requests, so a delegate removed and added again moves to the
    // end of the list.
    for (const auto& [d, add] : pending) {
        if (add)
            forceAddDelegate(d);
        else
            forceRemoveDelegate(d);
    }
    release();
    return any;
}

} // namespace engine
