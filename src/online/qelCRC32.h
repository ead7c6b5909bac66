#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

// The update lists' file checksum: the reflected table CRC with polynomial
// 0xEDB88320, started at 0xFFFFFFFF and not inverted at the end, so its
// value is the complement of the usual CRC-32 of the same bytes.
class qelCRC32 {
public:
    static qelCRC32* shared();
    static void purge();

    std::uint32_t calculate_crc(const unsigned char* bytes, std::size_t length) const;
    // The rest of the stream, read 4096 bytes at a time; 0 for a stream
    // that is already bad or failed.
    std::uint32_t calculate_crc(std::istream& stream) const;
    std::uint32_t calculate_crc_inline(std::uint32_t crc, const unsigned char* bytes,
                                       std::size_t length) const;

    // The table, built once and shared by every user.
    static const std::uint32_t* table();

private:
    qelCRC32() = default;
};
