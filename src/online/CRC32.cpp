/*
 * Forwards the index package's checksums to the shared qelCRC32 instance, and can copy that
 * class's 256-entry table into its own.
 */
#include "src/online/CRC32.h"

#include "src/online/qelCRC32.h"

#include <algorithm>

std::uint32_t CRC32::crc_table[256] = {};

void CRC32::init_crc_table() {
    const std::uint32_t* table = qelCRC32::table();
    std::copy(table, table + 256, crc_table);
}

std::uint32_t CRC32::crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    return qelCRC32::shared()->calculate_crc_inline(crc, bytes, length);
}

// Starts the running value at all ones, where crc32() leaves the start to the caller.
std::uint32_t CRC32::calculate_crc(const unsigned char* bytes, std::size_t length) {
    return crc32(0xFFFFFFFFu, bytes, length);
}

std::uint32_t CRC32::calculate_crc(std::istream& stream) {
    return qelCRC32::shared()->calculate_crc(stream);
}
