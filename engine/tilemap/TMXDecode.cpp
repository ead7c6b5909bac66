/*
 * Turns the two raw forms of tile data, packed bytes and CSV text, into 32-bit ids. Neither
 * decoder knows how many ids a layer needs, so the caller has to compare the count.
 */
#include "engine/tilemap/TMXDecode.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace engine::tmx {

bool gidsFromBytes(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& out) {
    if (bytes.size() % 4 != 0) return false;
    out.clear();
    out.reserve(bytes.size() / 4);
    // Built by shifts, so the machine's byte order does not matter: bytes 01 02 00 80 give
    // 0x80000201.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        out.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                      static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
    return true;
}

bool gidsFromCsv(const std::string& text, std::vector<uint32_t>& out) {
    out.clear();
    const char* p = text.c_str();
    while (true) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p) return true;
        // Refuses signs, which strtoull would accept, and empty fields as in "1,,2".
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(p, &end, 10);
        if (errno != 0 || value > 0xFFFFFFFFull) return false;
        out.push_back(static_cast<uint32_t>(value));
        p = end;
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // A comma may end the text: after "1,2," the end test above answers true.
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
}

} // namespace engine::tmx
