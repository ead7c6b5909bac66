#pragma once

#include <memory>

namespace studio {

class System;
class Bank;
class EventDescription;
class EventInstance;
class SystemCore;

// The process-wide table of live handles: each handle maps to the core of
// the system it belongs to, so that a call on a released handle is refused
// without touching freed memory. Handles carry no data of their own.
class Registry {
public:
    static System* newSystem(const std::shared_ptr<SystemCore>& core);
    static Bank* newBank(const std::shared_ptr<SystemCore>& core);
    static EventDescription* newDescription(const std::shared_ptr<SystemCore>& core);
    static EventInstance* newInstance(const std::shared_ptr<SystemCore>& core);

    // The core of a live handle, or null.
    static std::shared_ptr<SystemCore> owner(const void* handle);
    // Makes the handle invalid; its memory is freed later with freeHandle.
    static void forget(const void* handle);

    // A handle's memory with the function that frees it.
    struct Dead {
        void* handle;
        void (*free)(void*);
    };
    static Dead deadSystem(System* h);
    static Dead deadBank(Bank* h);
    static Dead deadDescription(EventDescription* h);
    static Dead deadInstance(EventInstance* h);
};

} // namespace studio
