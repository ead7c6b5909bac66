// The text encodings of XML message values: escaped strings and Base64.
#include "src/online/protoxml/XmlMessageImpl.h"

#include <cstdio>

namespace google::protobuf::xml {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Eighteen groups of 4 characters make lines of 72, each carrying 54 input bytes.
constexpr std::size_t kGroupsPerLine = 18;

// The inverse of kAlphabet: a 6-bit value, or -1 for anything outside it, '=' and line breaks
// included.
int AlphabetIndex(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

// Every ampersand is escaped, so a text that looks like a character
// reference reads back as itself.
std::string XmlMessageImpl::EncodeString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // The cast keeps bytes from 0x80 up, negative where char is signed, out of this
            // branch, so UTF-8 passes unchanged. A tab takes six characters plus the terminator,
            // within the buffer.
            if (static_cast<unsigned char>(c) < 32) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%02X;", static_cast<unsigned char>(c));
                out += reference;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Packs three bytes into 24 bits and writes four 6-bit characters; '=' pads a short last group, so
// the single byte "M" gives "TQ==".
std::string XmlMessageImpl::Base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 54 + 8);
    std::size_t groups = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[chunk & 63] : '=';
        // A full last line gets its break too; Base64Decode skips it.
        if (++groups % kGroupsPerLine == 0) out += '\n';
    }
    return out;
}

// Shifts in 6 bits per character and emits a byte once 8 are waiting. For "TQ==", 19 and 16 give
// 12 bits: 77 ("M") goes out and the 4 left over are dropped.
std::string XmlMessageImpl::Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t chunk = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        const int index = AlphabetIndex(c);
        if (index < 0) continue;
        chunk = (chunk << 6) | static_cast<std::uint32_t>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already emitted remain higher up in chunk, so the mask removes them.
            out += static_cast<char>((chunk >> bits) & 0xff);
        }
    }
    return out;
}

} // namespace google::protobuf::xml
