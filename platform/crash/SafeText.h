#pragma once

// Text helpers that neither allocate nor call into the C library's
// locale-aware functions, for use while a crash is handled.

#include <cstddef>
#include <cstdint>

namespace crash {

std::size_t safeLength(const char* text);
// Copies at most size - 1 bytes and terminates.
void safeCopy(char* out, std::size_t size, const char* text);

// Appends to a fixed buffer, always terminated, silently cut at its end.
class SafeText {
public:
    SafeText(char* buffer, std::size_t size);
    void append(const char* text);
    void appendHex(uint64_t value, int digits);
    void appendDecimal(uint64_t value);
    std::size_t length() const { return m_length; }

private:
    void put(char c);
    char* m_buffer;
    std::size_t m_size;
    std::size_t m_length = 0;
};

} // namespace crash
