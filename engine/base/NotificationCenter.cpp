/*
 * Keeps registrations in a vector in the order they were added and calls the matching ones
 * synchronously when a name is posted. Each gets a growing id, because callbacks may change the
 * vector during a post and so invalidate positions in it.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {

std::unique_ptr<NotificationCenter> g_shared;

} // namespace

NotificationCenter* NotificationCenter::sharedNotificationCenter() {
    if (!g_shared) g_shared = std::make_unique<NotificationCenter>();
    return g_shared.get();
}

void NotificationCenter::purgeNotificationCenter() {
    g_shared.reset();
}

void NotificationCenter::addObserver(Object* target, const std::string& name, Callback callback,
                                     Object* sender) {
    // The sender is not part of the match: the same target and name with another sender is still a
    // duplicate.
    const bool present = std::any_of(m_observers.begin(), m_observers.end(), [&](const Observer& observer) {
        return observer.target == target && observer.name == name;
    });
    if (present || !callback) return;
    m_observers.push_back(Observer{target, name, std::move(callback), sender, m_nextId++});
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    std::erase_if(m_observers, [&](const Observer& observer) {
        return observer.target == target && observer.name == name;
    });
}

int NotificationCenter::removeAllObservers(Object* target) {
    return static_cast<int>(
        std::erase_if(m_observers, [&](const Observer& observer) { return observer.target == target; }));
}

void NotificationCenter::postNotification(const std::string& name, Object* sender) {
    // The registrations to call, by id: a callback may add or remove
    // observers (its own included) while this runs.
    const bool shared = g_shared.get() == this;
    std::vector<std::uint64_t> due;
    for (const Observer& observer : m_observers)
        if (observer.name == name && (observer.sender == nullptr || observer.sender == sender))
            due.push_back(observer.id);
    for (std::uint64_t id : due) {
        // Looked up afresh for each id. If 1 and 2 are due and 1 removes 2 while adding 3, then 2
        // is not found and 3 was never listed.
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [id](const Observer& observer) { return observer.id == id; });
        if (it == m_observers.end()) continue;
        // Works on a copy, since the callback may remove its own registration and destroy the
        // stored function while it runs.
        const Callback callback = it->callback;
        callback(sender);
        // A callback that purged the shared centre ends the post.
        if (shared && g_shared.get() != this) return;
    }
}

} // namespace engine
