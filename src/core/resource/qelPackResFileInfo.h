#pragma once

#include <cstdint>

// One record of the resource pack's table; offsets count from the start
// of the pack file.
struct qelPackResFileInfo {
    int32_t checksum;
    int32_t nameOffset;
    int32_t nameLength;
    int32_t dataOffset;
    int32_t dataLength;
};

// Size of a record in the pack file: five little-endian 32-bit integers.
constexpr int kPackResFileInfoSize = 20;
