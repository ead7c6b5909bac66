// Arbitrary bytes parsed as a sound bank file (platform/studio/FORMAT.md).
#include "platform/studio/BankFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    studio::BankFile bank;
    std::string error;
    bank.parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
