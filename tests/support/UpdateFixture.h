#pragma once

// What an update server publishes, made the way the updaters read it: list
// and file bodies deflated with zlib, checksums the complement of the usual
// CRC-32.

#include <zlib.h>

#include <cstdint>
#include <string>

namespace update_fixture {

inline std::string deflateText(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    out.resize(size);
    return out;
}

inline std::uint32_t listChecksum(const std::string& text) {
    return ~static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

} // namespace update_fixture
