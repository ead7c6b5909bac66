/*
 * Unpacks base64 text and zlib or gzip streams into byte vectors. Both decoders clear the output
 * first and append as they go, so a failure can leave partial data behind.
 */
#include "engine/base/ByteDecode.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>

namespace engine {

namespace {

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

bool base64Decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = base64Value(c);
        // Once a '=' was seen, only whitespace and more '=' may follow.
        if (value < 0 || padding) return false;
        // Old high bits may fall off the top, as only the lowest bits still count. For "TQ==", 19
        // and 16 give 1232 with 12 bits; shifting by 4 yields 77, 'M', and 4 bits are left over.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // A lone sextet cannot end a valid text.
    return bits < 6;
}

bool inflate(const std::vector<unsigned char>& in, std::size_t maxBytes, std::vector<unsigned char>& out) {
    out.clear();
    z_stream stream{};
    // 15 window bits plus 32: accept both zlib and gzip headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after each chunk, so the output can pass the limit by at most one chunk before
        // decoding fails.
        if (out.size() > maxBytes) {
            status = Z_DATA_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_BUF_ERROR; // truncated stream
            break;
        }
    }
    // Failures inside the loop break rather than return, so zlib's state is freed here.
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace engine
