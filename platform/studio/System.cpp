/*
 * Implements the public calls on a system; apart from create, they find the core through withCore
 * and work on it with its mutex held. A system is created, initialized, then given banks. update
 * and flushCommands submit queued commands to the core's thread, and release ends that thread
 * before destroying the rest.
 */
#include "platform/studio/System.h"

#include "platform/studio/Bank.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/SystemCore.h"

namespace studio {

Result System::create(System** system, unsigned headerVersion) {
    if (!system) return ERR_INVALID_PARAM;
    *system = nullptr;
    if (headerVersion != kHeaderVersion) return ERR_HEADER_MISMATCH;
    *system = Registry::newSystem(std::make_shared<SystemCore>());
    return OK;
}

Result System::initialize(int maxChannels, unsigned, unsigned, void*) {
    return withCore(this, [&](SystemCore& core, auto&) {
        if (core.initialized) return ERR_ALREADY_INITIALIZED;
        if (maxChannels <= 0) return ERR_INVALID_PARAM;
        core.maxChannels = maxChannels;
        core.initialized = true;
        core.startThread();
        return OK;
    });
}

Result System::loadBankFile(const char* path, unsigned, Bank** bank) {
    if (!bank) return ERR_INVALID_PARAM;
    *bank = nullptr;
    if (!path) return ERR_INVALID_PARAM;
    {
        // Checked before the file is read, so an uninitialized system does no file work. The mutex
        // is then free during reading and parsing, which would otherwise hold up the thread's
        // rounds.
        Result state = withCore(
            this, [](SystemCore& core, auto&) { return core.initialized ? OK : ERR_NOT_INITIALIZED; });
        if (state != OK) return state;
    }
    std::string bytes;
    if (!readAsset(path, bytes)) return ERR_FILE_NOT_FOUND;
    BankFile file;
    if (!file.parse(bytes)) return ERR_FILE_BAD;
    // The handle is looked up again because the system may have been released during the read.
    return withCore(this, [&](SystemCore& core, auto&) { return core.loadBank(path, file, bank); });
}

// Searches banks in load order, and in each bank its events before its string table; the first
// match wins. A string entry can carry an ID with no loaded event, so getEventByID may still
// refuse the result.
Result System::lookupID(const char* path, Guid* id) {
    if (!path || !id) return ERR_INVALID_PARAM;
    return withCore(this, [&](SystemCore& core, auto&) {
        for (Bank* bank : core.bankOrder) {
            const BankState& state = core.banks.at(bank);
            for (EventDescription* description : state.descriptions) {
                const BankEvent& event = core.descriptions.at(description).event;
                if (event.path == path) {
                    *id = event.id;
                    return OK;
                }
            }
            for (const BankString& entry : state.strings) {
                if (entry.path == path) {
                    *id = entry.id;
                    return OK;
                }
            }
        }
        return ERR_EVENT_NOT_FOUND;
    });
}

Result System::getEventByID(const Guid* id, EventDescription** description) {
    if (!id || !description) return ERR_INVALID_PARAM;
    *description = nullptr;
    return withCore(this, [&](SystemCore& core, auto&) {
        auto it = core.byId.find(*id);
        if (it == core.byId.end()) return ERR_EVENT_NOT_FOUND;
        *description = it->second;
        return OK;
    });
}

Result System::update() {
    return withCore(this, [](SystemCore& core, auto&) {
        if (!core.initialized) return ERR_NOT_INITIALIZED;
        core.submit();
        return OK;
    });
}

Result System::flushCommands() {
    return withCore(this, [](SystemCore& core, std::unique_lock<std::mutex>& lock) {
        if (!core.initialized) return ERR_NOT_INITIALIZED;
        // On the system's own thread the wait would never end, as that thread has to finish the
        // round itself.
        if (core.onThread()) return ERR_INVALID_PARAM;
        core.waitRound(lock, core.submit());
        return OK;
    });
}

Result System::unloadAll() {
    return withCore(this, [](SystemCore& core, auto&) {
        while (!core.bankOrder.empty())
            core.destroyBank(core.bankOrder.back());
        return OK;
    });
}

Result System::release() {
    Result result = withCore(this, [](SystemCore& core, std::unique_lock<std::mutex>& lock) {
        if (core.onThread()) return ERR_INVALID_PARAM;
        // Joined first, so that no callback is still running when the handles are freed.
        core.stopThread(lock);
        core.destroyAll();
        // Refuses calls that found the core before the handle was forgotten and were waiting for
        // its mutex.
        core.released = true;
        core.freeDead();
        return OK;
    });
    if (result != OK) return result;
    Registry::forget(this);
    Registry::Dead self = Registry::deadSystem(this);
    self.free(self.handle);
    return OK;
}

// Gives 0 for an invalid handle too, since the lambda is then not run.
int System::getBankCount() {
    int count = 0;
    withCore(this, [&](SystemCore& core, auto&) {
        count = static_cast<int>(core.bankOrder.size());
        return OK;
    });
    return count;
}

} // namespace studio
