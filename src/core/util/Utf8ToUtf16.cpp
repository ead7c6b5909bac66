/*
 * Strict conversion: decodeOne() reads one code point at a time and moves the index on, and
 * utf8ToUtf16() turns it into one or two units. The first malformed sequence abandons the whole
 * text.
 */
#include "src/core/util/Utf8ToUtf16.h"

#include <cstdint>

namespace {

// The code point starting at text[i], advancing i; -1 when malformed.
long decodeOne(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    int trailing;
    long code;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        trailing = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        trailing = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        trailing = 3;
        code = lead & 0x07;
    } else {
        return -1;
    }
    // A lead byte promising more bytes than remain is malformed: 0xC3 alone gives 0 + 1 >= 1.
    if (i + trailing >= text.size()) return -1;
    for (int k = 1; k <= trailing; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest code each length may carry, indexed by trailing bytes. It rejects overlong forms:
    // C0 80 decodes to 0, below 0x80.
    static const long kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[trailing] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += trailing + 1;
    return code;
}

} // namespace

bool utf8ToUtf16(const std::string& utf8, std::u16string& out) {
    out.clear();
    // Built apart from out, so a failure midway leaves out empty.
    std::u16string result;
    // Enough for any input, as no sequence yields more units than it has bytes.
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        long code = decodeOne(utf8, i);
        if (code < 0) return false;
        if (code < 0x10000) {
            result.push_back(static_cast<char16_t>(code));
        } else {
            // U+1F600 leaves 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
            // give 0xDE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
    }
    out.swap(result);
    return true;
}
