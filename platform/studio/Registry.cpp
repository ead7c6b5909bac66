/*
 * Creates handle objects and keeps a locked table from handles to the core that owns them.
 * withCore asks owner before it enters a core. Destruction takes two steps: forget removes the
 * entry, then the function stored in a Dead frees the memory.
 */
#include "platform/studio/Registry.h"

#include "platform/studio/Bank.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"

#include <mutex>
#include <unordered_map>

namespace studio {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<const void*, std::shared_ptr<SystemCore>> owners;
};

Table& table() {
    static Table t;
    return t;
}

template <class H> H* enter(H* handle, const std::shared_ptr<SystemCore>& core) {
    std::lock_guard<std::mutex> lock(table().mutex);
    // The shared pointer keeps the core alive for as long as one of its handles is in the table.
    table().owners[handle] = core;
    return handle;
}

// Restores the real type before delete, since Dead holds a plain void pointer.
template <class H> void freeAs(void* handle) {
    delete static_cast<H*>(handle);
}

} // namespace

System* Registry::newSystem(const std::shared_ptr<SystemCore>& core) {
    return enter(new System(), core);
}
Bank* Registry::newBank(const std::shared_ptr<SystemCore>& core) {
    return enter(new Bank(), core);
}
EventDescription* Registry::newDescription(const std::shared_ptr<SystemCore>& core) {
    return enter(new EventDescription(), core);
}
EventInstance* Registry::newInstance(const std::shared_ptr<SystemCore>& core) {
    return enter(new EventInstance(), core);
}

// Returns a copy of the pointer, so the core outlives the caller's use of it even if another
// thread forgets the handle meanwhile.
std::shared_ptr<SystemCore> Registry::owner(const void* handle) {
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> lock(table().mutex);
    auto it = table().owners.find(handle);
    return it == table().owners.end() ? nullptr : it->second;
}

void Registry::forget(const void* handle) {
    std::lock_guard<std::mutex> lock(table().mutex);
    table().owners.erase(handle);
}

Registry::Dead Registry::deadSystem(System* h) {
    return {h, freeAs<System>};
}
Registry::Dead Registry::deadBank(Bank* h) {
    return {h, freeAs<Bank>};
}
Registry::Dead Registry::deadDescription(EventDescription* h) {
    return {h, freeAs<EventDescription>};
}
Registry::Dead Registry::deadInstance(EventInstance* h) {
    return {h, freeAs<EventInstance>};
}

} // namespace studio
