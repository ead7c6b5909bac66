// Parses arbitrary bytes as a peer frame into a small buffer: a frame that
// parses must carry exactly the data that fits, with its terminating zero.
#include "src/online/peer/ZRN_P2P.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char out[64];
    const char* frame = reinterpret_cast<const char*>(data);
    if (ZRN_P2P::_AnalyzeData(frame, size, out, sizeof out) != 1) return 0;
    const std::size_t length = std::strtoul(std::string(frame + 5, 8).c_str(), nullptr, 16);
    if (length >= sizeof out || out[length] != '\0' || std::memcmp(out, frame + 13, length) != 0)
        std::abort();
    return 0;
}
