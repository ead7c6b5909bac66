// Arbitrary bytes parsed as the host's events file (--events).
#include "host/EventScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::EventScript script;
    std::string error;
    if (script.parse(std::string(reinterpret_cast<const char*>(data), size), error)) script.eventsAt(0);
    return 0;
}
