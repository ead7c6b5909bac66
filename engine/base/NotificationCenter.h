#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;

// The engine's named notifications: observers register a callback for a
// name (and, optionally, one sender only); posting calls them at once, in
// the order they were added. An observer's target is not retained: it
// removes itself before it goes. The hot-update teardown purges the centre.
class NotificationCenter {
public:
    using Callback = std::function<void(Object* sender)>;

    static NotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // A second registration of the same target and name is ignored.
    void addObserver(Object* target, const std::string& name, Callback callback, Object* sender = nullptr);
    void removeObserver(Object* target, const std::string& name);
    // Answers how many registrations of the target were removed.
    int removeAllObservers(Object* target);
    // Observers added while it posts are called from the next post on;
    // observers removed while it posts are not called.
    void postNotification(const std::string& name, Object* sender = nullptr);
    std::size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer {
        Object* target;
        std::string name;
        Callback callback;
        Object* sender;
        std::uint64_t id;
    };

    std::vector<Observer> m_observers;
    std::uint64_t m_nextId = 1;
};

} // namespace engine
