#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Decoders of data packed into text files (tile layers, embedded images).
// Each answers false on malformed input and leaves out unspecified.

// Standard base64; whitespace is skipped, padding optional.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);
// A zlib or gzip stream (detected by its header), at most maxBytes of output.
bool inflate(const std::vector<unsigned char>& in, std::size_t maxBytes, std::vector<unsigned char>& out);

} // namespace engine
