#pragma once

#include "platform/studio/Types.h"

namespace studio {

// A loaded bank: its events' descriptions live as long as it stays loaded.
class Bank {
public:
    Result loadSampleData();
    Result unloadSampleData();
    // Unloads the bank: its descriptions and their instances are destroyed
    // at once, without callbacks; the handle is invalid afterwards.
    Result unload();
    Result getEventCount(int* count);
    Result isSampleDataLoaded(bool* loaded);

private:
    Bank() = default;
    friend class Registry;
};

} // namespace studio
