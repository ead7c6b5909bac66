/*
 * Converts GUIDs between sixteen bytes and braced text; both directions walk the same group table
 * and take the bytes in the order they are written, with no swapping.
 */
#include "platform/studio/Types.h"

#include <cstdio>

namespace studio {

namespace {

// Byte positions of the text form's groups: 8-4-4-4-12 hex digits.
constexpr int kGroups[] = {4, 2, 2, 2, 6};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool parseGuid(const std::string& text, Guid& guid) {
    // 32 digits, 4 hyphens and 2 braces make 38; testing this first keeps every index below inside
    // the string.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    Guid parsed;
    std::size_t pos = 1;
    int byte = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && text[pos++] != '-') return false;
        for (int i = 0; i < kGroups[g]; ++i, ++byte) {
            const int high = hexValue(text[pos++]);
            const int low = hexValue(text[pos++]);
            if (high < 0 || low < 0) return false;
            // For example, "7F" gives 7 * 16 + 15 = 127.
            parsed.bytes[byte] = static_cast<std::uint8_t>(high * 16 + low);
        }
    }
    guid = parsed;
    return true;
}

// Writes lower-case digits, so a GUID parsed from upper case comes back in lower case.
std::string formatGuid(const Guid& guid) {
    std::string text = "{";
    int byte = 0;
    char hex[3];
    for (int g = 0; g < 5; ++g) {
        if (g > 0) text += '-';
        for (int i = 0; i < kGroups[g]; ++i, ++byte) {
            std::snprintf(hex, sizeof hex, "%02x", guid.bytes[byte]);
            text += hex;
        }
    }
    return text + "}";
}

} // namespace studio
