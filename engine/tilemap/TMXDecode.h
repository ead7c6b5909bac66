#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The decoders of TMX tile data. Each answers false on malformed input and
// leaves out unspecified.
namespace tmx {

// Standard base64; whitespace is skipped, padding optional.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);
// A zlib or gzip stream (detected by its header), at most maxBytes of output.
bool inflate(const std::vector<unsigned char>& in, std::size_t maxBytes, std::vector<unsigned char>& out);
// Little-endian 32-bit ids; the byte count must be a multiple of four.
bool gidsFromBytes(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& out);
// Comma-separated decimal ids; whitespace around the numbers is allowed.
bool gidsFromCsv(const std::string& text, std::vector<uint32_t>& out);

} // namespace tmx
} // namespace engine
