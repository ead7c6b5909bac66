#pragma once

#include "platform/studio/Types.h"

#include <string>

namespace studio {

class EventInstance;

// One event of a loaded bank.
class EventDescription {
public:
    // A new instance, stopped, volume 1, no callback.
    Result createInstance(EventInstance** instance);
    Result getID(Guid* id);
    Result getPath(std::string* path);
    // Length in milliseconds; looping events never finish on their own.
    Result getLength(int* lengthMs);
    Result isLooping(bool* looping);
    Result getInstanceCount(int* count);

private:
    EventDescription() = default;
    friend class Registry;
};

} // namespace studio
