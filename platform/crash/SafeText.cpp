/*
 * Builds short texts in memory the caller owns, using plain loops so that it can run while a crash
 * is handled. Every append goes through put, which keeps one byte for the terminator and drops
 * what no longer fits.
 */
#include "platform/crash/SafeText.h"

namespace crash {

std::size_t safeLength(const char* text) {
    std::size_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

void safeCopy(char* out, std::size_t size, const char* text) {
    if (size == 0) return;
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

SafeText::SafeText(char* buffer, std::size_t size) : m_buffer(buffer), m_size(size) {
    if (m_size) m_buffer[0] = '\0';
}

void SafeText::put(char c) {
    if (m_length + 1 >= m_size) return;
    m_buffer[m_length++] = c;
    m_buffer[m_length] = '\0';
}

void SafeText::append(const char* text) {
    for (std::size_t i = 0; text && text[i]; ++i)
        put(text[i]);
}

// Writes leading zeros too: 0x2f with 4 digits gives 002f. More than 16 digits would shift by 64
// or more, which is undefined.
void SafeText::appendHex(uint64_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i)
        put(kDigits[(value >> (i * 4)) & 0xf]);
}

// Digits come out lowest first, so 305 is stored as 5, 0, 3 and then put in reverse.
void SafeText::appendDecimal(uint64_t value) {
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n)
        put(reversed[--n]);
}

} // namespace crash
