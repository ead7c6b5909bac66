/*
 * Keeps one shared calculator and feeds both memory blocks and streams through
 * calculate_crc_inline, which hands the bytes to zlib. A running value goes in and comes out, so
 * data may be summed in pieces.
 */
#include "src/online/qelCRC32.h"

#include <zlib.h>

#include <array>

namespace {

qelCRC32* s_shared = nullptr;

std::array<std::uint32_t, 256> buildTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight shifts per entry. For n = 128 seven of them bring the 1 bit to the bottom and the
        // eighth yields 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

const std::uint32_t* qelCRC32::table() {
    static const std::array<std::uint32_t, 256> kTable = buildTable();
    return kTable.data();
}

qelCRC32* qelCRC32::shared() {
    if (!s_shared) s_shared = new qelCRC32();
    return s_shared;
}

void qelCRC32::purge() {
    delete s_shared;
    s_shared = nullptr;
}

// The start value 0xFFFFFFFF is inverted to 0, which is zlib's own start. A length of 0 must hand
// back the running value.
std::uint32_t qelCRC32::calculate_crc_inline(std::uint32_t crc, const unsigned char* bytes,
                                             std::size_t length) const {
    // zlib's CRC-32 is the same table walk, many bytes a step, with the
    // running value inverted on the way in and out.
    if (length == 0) return crc;
    return ~static_cast<std::uint32_t>(crc32_z(~crc, bytes, length));
}

std::uint32_t qelCRC32::calculate_crc(const unsigned char* bytes, std::size_t length) const {
    return calculate_crc_inline(0xFFFFFFFFu, bytes, length);
}

std::uint32_t qelCRC32::calculate_crc(std::istream& stream) const {
    if (!stream.good()) return 0;
    std::uint32_t crc = 0xFFFFFFFFu;
    char buffer[4096];
    while (stream) {
        // A short last read still counts through gcount: 5000 bytes arrive as 4096, then 904.
        stream.read(buffer, sizeof buffer);
        crc = calculate_crc_inline(crc, reinterpret_cast<const unsigned char*>(buffer),
                                   static_cast<std::size_t>(stream.gcount()));
    }
    return crc;
}
