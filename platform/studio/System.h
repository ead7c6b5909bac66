#pragma once

#include "platform/studio/Types.h"

namespace studio {

class Bank;
class EventDescription;

// A studio system: the banks loaded into it and the instances of their
// events. Calls made on the caller's thread queue their playback changes;
// update hands them to the system's own thread, which applies them, runs
// the instances' clocks and calls their callbacks.
//
// Handles (System, Bank, EventDescription, EventInstance) are opaque: the
// runtime checks every handle it is given and answers ERR_INVALID_HANDLE
// for one that is null, released or unloaded.
class System {
public:
    static Result create(System** system, unsigned headerVersion = kHeaderVersion);

    // Starts the system's thread. maxChannels must be positive.
    Result initialize(int maxChannels, unsigned studioFlags, unsigned coreFlags, void* extraDriverData);

    // Reads and loads a bank file (FORMAT.md) through the asset reader.
    // *bank is null on failure, except for ERR_BANK_ALREADY_LOADED, which
    // hands back the bank already loaded from that path.
    Result loadBankFile(const char* path, unsigned flags, Bank** bank);

    // The ID of an event path known to a loaded bank.
    Result lookupID(const char* path, Guid* id);
    Result getEventByID(const Guid* id, EventDescription** description);

    // Hands the queued playback changes to the system's thread (returns at once).
    Result update();
    // update, then waits until the system's thread has applied everything
    // queued so far and called the callbacks it caused. Not from a callback.
    Result flushCommands();

    // Unloads every bank (their instances go with them, without callbacks).
    Result unloadAll();
    // Stops the system's thread and destroys the system with everything in
    // it; the handle is invalid afterwards. Not from a callback.
    Result release();

    int getBankCount();

private:
    System() = default;
    friend class Registry;
};

} // namespace studio
