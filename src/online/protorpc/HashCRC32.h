#pragma once

#include <cstddef>
#include <cstdint>

namespace google::protobuf::rpc {

// CRC-32 of IEEE 802.3, table driven (reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final inversion): the value zlib's crc32 gives.
std::uint32_t HashCRC32(const void* data, std::size_t length);

} // namespace google::protobuf::rpc
