#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

// The index package's file checksum: the same table CRC as the list
// update's (reflected 0xEDB88320, started at 0xFFFFFFFF, not inverted).
class CRC32 {
public:
    static std::uint32_t crc_table[256];
    static void init_crc_table();
    static std::uint32_t crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t length);
    static std::uint32_t calculate_crc(const unsigned char* bytes, std::size_t length);
    // 4096 bytes at a time to the end; 0 for a stream that failed to open.
    static std::uint32_t calculate_crc(std::istream& stream);
};
