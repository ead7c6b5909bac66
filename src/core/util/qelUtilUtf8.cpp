/*
 * Tolerant conversion into a buffer of fixed size: trailingBytes() classifies each lead byte, and
 * utf8ToUnicode() writes one unit per character or a substitute where it cannot decode. Unlike a
 * strict decoder it does not reject the text.
 */
#include "src/core/util/qelUtil.h"

namespace {

constexpr std::uint16_t kQuestionMark = 0x3F;
constexpr std::uint16_t kByteOrderMark = 0xFEFF;
constexpr std::uint16_t kReplacement = 0xFFFD;

// The number of bytes that follow a lead byte, or -1 for a byte that cannot
// start a character.
int trailingBytes(unsigned char lead) {
    if (lead < 0x80) return 0;
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return -1;
}

} // namespace

int qelUtil::utf8ToUnicode(const unsigned char* utf8, int length, std::uint16_t* out, int outSize) {
    if (!utf8 || !out || length <= 0 || outSize <= 0) return 0;
    int written = 0;
    int i = 0;
    // No terminator is written, so the caller must use the returned count.
    while (i < length && utf8[i] != 0 && written < outSize) {
        unsigned char lead = utf8[i];
        int trailing = trailingBytes(lead);
        if (trailing < 0) {
            out[written++] = kQuestionMark;
            // Skips a single byte, so each stray byte gives its own question mark.
            ++i;
            continue;
        }
        // With two bytes left of a three-byte character, 0 + 2 >= 2 marks it as cut off.
        bool cutOff = i + trailing >= length;
        for (int k = 1; !cutOff && k <= trailing; ++k)
            cutOff = utf8[i + k] == 0;
        if (cutOff) {
            out[written++] = kQuestionMark;
            break;
        }
        std::uint16_t unit;
        switch (trailing) {
        case 0:
            unit = lead;
            break;
        case 1:
            // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            unit = static_cast<std::uint16_t>(((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            break;
        case 2:
            // E4 BD A0 gives 0x4000 | 0xF40 | 0x20 = 0x4F60.
            unit = static_cast<std::uint16_t>(((lead & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                                              (utf8[i + 2] & 0x3F));
            break;
        default:
            // A code beyond U+FFFF does not fit one unit; its four bytes are consumed together.
            unit = kReplacement;
            break;
        }
        // Tested before i moves on, since only a mark at the very start is dropped; a later one is
        // written as a normal unit.
        bool leadingMark = i == 0 && unit == kByteOrderMark && trailing == 2;
        i += trailing + 1;
        if (!leadingMark) out[written++] = unit;
    }
    return written;
}
