#pragma once

#include "engine/base/ByteDecode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The decoders of TMX tile data. Each answers false on malformed input and
// leaves out unspecified.
namespace tmx {

// The packed-data decoders (engine/base/ByteDecode.h).
using engine::base64Decode;
using engine::inflate;
// Little-endian 32-bit ids; the byte count must be a multiple of four.
bool gidsFromBytes(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& out);
// Comma-separated decimal ids; whitespace around the numbers is allowed.
bool gidsFromCsv(const std::string& text, std::vector<uint32_t>& out);

} // namespace tmx
} // namespace engine
