/*
 * Wraps data in a text frame with fixed markers and a hexadecimal length, and unwraps such a frame
 * into a caller's buffer. BuildFrame and _AnalyzeData are inverses for non-empty data and share
 * the size constants, while the global sizes are only set here and do not steer either of them.
 */
#include "src/online/peer/ZRN_P2P.h"

#include <cstdio>
#include <cstring>

int g_nZRN_BeginSize = 5;
int g_nZRN_DataSize = 8;
int g_nZRN_EndSize = 7;

namespace {

// These must equal the lengths of the markers and of the printed length field, since the parser
// computes its offsets from them.
constexpr std::size_t kBegin = 5;
constexpr std::size_t kLength = 8;
constexpr std::size_t kEnd = 7;

// The length field, or -1 when it is no hexadecimal number below 2^31.
long long ParseLength(const char* field) {
    long long value = 0;
    for (std::size_t i = 0; i < kLength; ++i) {
        const char c = field[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        // Eight digits reach at most 4294967295, so the sum cannot overflow. As an example,
        // 0000001a gives 26.
        value = value * 16 + digit;
    }
    return value < (1LL << 31) ? value : -1;
}

} // namespace

ZRN_P2P::ZRN_P2P() {
    g_nZRN_BeginSize = static_cast<int>(kBegin);
    g_nZRN_DataSize = static_cast<int>(kLength);
    g_nZRN_EndSize = static_cast<int>(kEnd);
}

// Five bytes "hello" become ZRNGO00000005helloZRNOVER, 25 characters.
std::string ZRN_P2P::BuildFrame(const char* data, std::size_t length) {
    char field[kLength + 1];
    std::snprintf(field, sizeof field, "%08zx", length);
    std::string frame;
    frame.reserve(kBegin + kLength + length + kEnd);
    frame.append(kBeginMarker).append(field, kLength);
    if (data != nullptr) frame.append(data, length);
    return frame.append(kEndMarker);
}

int ZRN_P2P::_SendData(const char* data, std::size_t length) {
    // No peer transport exists in this system: the frame goes nowhere.
    if (data != nullptr) BuildFrame(data, length);
    return 0;
}

int ZRN_P2P::_AnalyzeData(const char* frame, std::size_t frameLength, char* out, std::size_t outCapacity) {
    if (frame == nullptr || out == nullptr || frameLength < kBegin + kLength + kEnd) return 0;
    if (std::memcmp(frame, kBeginMarker, kBegin) != 0) return 0;
    const long long n = ParseLength(frame + kBegin);
    if (n <= 0) return 0;
    const auto length = static_cast<std::size_t>(n);
    // The minimum size was checked above, so the subtraction cannot wrap, and this test keeps the
    // end marker comparison inside the frame. Bytes after the end marker are ignored.
    if (frameLength - (kBegin + kLength + kEnd) < length) return 0;
    if (std::memcmp(frame + kBegin + kLength + length, kEndMarker, kEnd) != 0) return 0;
    // The peer's length is bounded by the buffer it is copied into.
    if (length >= outCapacity) return 0;
    std::memcpy(out, frame + kBegin + kLength, length);
    out[length] = '\0';
    return 1;
}
