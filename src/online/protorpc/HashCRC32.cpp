#include "src/online/protorpc/HashCRC32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VEK2_CRC32_CLMUL 1
#endif

namespace google::protobuf::rpc {

namespace {

// Table k maps a byte to its contribution k bytes further on, so that
// sixteen bytes are folded per step (slicing by 16).
using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr Tables makeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < 16; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
    }
    return t;
}

constexpr Tables kTables = makeTables();

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

// The running (inverted) CRC over fewer than 16 bytes in one step: byte j
// of n goes through table n - 1 - j, the register's first bytes folded into
// the message's first bytes and what lies beyond them carried on.
std::uint32_t crcShort(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    const auto& t = kTables;
    std::uint32_t result = n < 4 ? crc >> (8 * n) : 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t in = j < 4 ? (crc >> (8 * j)) & 0xff : 0;
        result ^= t[n - 1 - j][(p[j] ^ in) & 0xff];
    }
    return result;
}

// The running (inverted) CRC over the bytes, table driven.
std::uint32_t crcTables(std::uint32_t crc, const unsigned char* p, std::size_t length) {
    const auto& t = kTables;
    while (length >= 16) {
        const std::uint32_t a = load32(p) ^ crc;
        const std::uint32_t b = load32(p + 4);
        const std::uint32_t c = load32(p + 8);
        const std::uint32_t d = load32(p + 12);
        crc = t[15][a & 0xff] ^ t[14][(a >> 8) & 0xff] ^ t[13][(a >> 16) & 0xff] ^ t[12][a >> 24] ^
              t[11][b & 0xff] ^ t[10][(b >> 8) & 0xff] ^ t[9][(b >> 16) & 0xff] ^ t[8][b >> 24] ^
              t[7][c & 0xff] ^ t[6][(c >> 8) & 0xff] ^ t[5][(c >> 16) & 0xff] ^ t[4][c >> 24] ^
              t[3][d & 0xff] ^ t[2][(d >> 8) & 0xff] ^ t[1][(d >> 16) & 0xff] ^ t[0][d >> 24];
        p += 16;
        length -= 16;
    }
    return length > 0 ? crcShort(crc, p, length) : crc;
}

#ifdef VEK2_CRC32_CLMUL
__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One 128-bit lane carried forward over the distance its constants span.
__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The byte shuffles, by t, that split the 128-bit state and a tail of t
// bytes (1 <= t <= 15) into two whole blocks (see crcFold).
struct TailShuffles {
    alignas(16) unsigned char early[16][16]; // 16 - t zeros, then the state's first t bytes
    alignas(16) unsigned char late[16][16];  // the state's last 16 - t bytes, then zeros
    alignas(16) unsigned char tail[16][16];  // zeros, then the last t bytes of a block
};

constexpr TailShuffles makeTailShuffles() {
    TailShuffles s{};
    for (int t = 0; t < 16; ++t) {
        for (int i = 0; i < 16; ++i) {
            s.early[t][i] = static_cast<unsigned char>(i >= 16 - t ? i - (16 - t) : 0x80);
            s.late[t][i] = static_cast<unsigned char>(i < 16 - t ? i + t : 0x80);
            s.tail[t][i] = static_cast<unsigned char>(i >= 16 - t ? i : 0x80);
        }
    }
    return s;
}

constexpr TailShuffles kTailShuffles = makeTailShuffles();

// Folds 64-byte blocks with carry-less multiplication down to 128 bits,
// which the tables reduce to 32; length is at least 64. The running
// (inverted) CRC goes in and comes out.
__attribute__((target("pclmul,ssse3,sse4.1"))) std::uint32_t
crcFold(std::uint32_t crc, const unsigned char* p, std::size_t length) {
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    p += 64;
    length -= 64;
    while (length >= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
        p += 64;
        length -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    while (length >= 16) {
        x1 = fold(x1, k, load(p));
        p += 16;
        length -= 16;
    }
    if (length > 0) {
        // The last t bytes: leading zeros change no remainder, so the state
        // and the tail are the two blocks (zeros, the state's first t
        // bytes) and (the state's other bytes, the tail), folded once. The
        // tail is read as the message's last 16 bytes.
        const auto shuffle = [](const unsigned char(&table)[16][16], std::size_t t) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(table[t]));
        };
        const __m128i early = _mm_shuffle_epi8(x1, shuffle(kTailShuffles.early, length));
        const __m128i late = _mm_shuffle_epi8(x1, shuffle(kTailShuffles.late, length));
        const __m128i tail = _mm_shuffle_epi8(load(p + length - 16), shuffle(kTailShuffles.tail, length));
        x1 = fold(early, k, _mm_or_si128(late, tail));
    }
    // The 128 bits left carry the whole message's remainder: the tables
    // finish them from a clear register, faster than a Barrett reduction.
    alignas(16) unsigned char rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x1);
    return crcTables(0, rest, sizeof rest);
}

bool hasFold() {
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
#endif

} // namespace

std::uint32_t HashCRC32(const void* data, std::size_t length) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
#ifdef VEK2_CRC32_CLMUL
    if (length >= 64 && hasFold()) return crcFold(crc, p, length) ^ 0xFFFFFFFFu;
#endif
    return crcTables(crc, p, length) ^ 0xFFFFFFFFu;
}

} // namespace google::protobuf::rpc
